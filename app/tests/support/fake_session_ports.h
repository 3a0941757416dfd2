// Test doubles of the song session's ports: an engine that records its calls and answers as told, a mixer
// with the test's sources, boxes
// that answer from a script and keep their texts, temporary files in a private folder, and a view that
// keeps what it was asked to show. No Qt: the session's unit tests link none.
#pragma once

#include "app/session/mp3_song_player.h"
#include "app/session/session_ports.h"
#include "app/session/song_save_levels.h"
#include "platform/messages/message_box.h"

#include <cstdlib>
#include <deque>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace lyrovia::gui::testing {

// Answers are plain fields that the test sets beforehand, and requests are stored in fields it
// reads afterwards. The two are not connected: play and stop leave the playing flag alone, so a
// test that wants the song to run or end must change it itself.
class FakeEngine : public SessionEngine {
public:
    // What the engine answers.
    ZEL_RESULT playResult = ZEL_OK, seekResult = ZEL_OK, timeResult = ZEL_OK;
    bool playing = false;
    std::int32_t minutes = 0, seconds = 0, musicTime = 0, percent = 0, songLength = 0;
    // What it was asked.
    std::vector<std::string> calls;
    // The song, key and tempo factor are shared by play and render, so they describe whichever
    // came last; the calls list tells which one it was.
    std::string playedSong, renderedWave;
    std::int16_t playedKey = 0;
    double playedTempo = 0, tempo = 0;
    // Still -1 as long as neither play nor setVolume has been called; render does not touch it.
    std::int16_t firstVolume = -1, transposition = 0;
    std::vector<std::int16_t> channelVolumes;  // the 64 channels' volumes of the last setVolume
    std::int32_t repeatPosition = -1;
    std::vector<std::pair<std::int32_t, int>> instruments;  // channel, program of each setInstrument

    // Just the first entry of the volumes is read and the instruments are ignored, so a test that
    // cares about the other channels has to look at setVolume.
    ZEL_RESULT play(ZEL_HANDLE, const std::string& song, std::int16_t key, const std::int16_t* volumes,
                    const std::uint16_t*, double factor) override {
        calls.push_back("play");
        playedSong = song;
        playedKey = key;
        playedTempo = factor;
        firstVolume = volumes[0];
        return playResult;
    }
    // Fails or succeeds by the same playResult as play. No wave file is written; its path is
    // merely kept.
    ZEL_RESULT render(ZEL_HANDLE, const std::string& song, std::int16_t key, const std::int16_t*,
                      const std::uint16_t*, double factor, const std::string& wave) override {
        calls.push_back("render");
        playedSong = song;
        playedKey = key;
        playedTempo = factor;
        renderedWave = wave;
        return playResult;
    }
    ZEL_RESULT pause(ZEL_HANDLE) override { return record("pause"); }
    ZEL_RESULT resetPaused(ZEL_HANDLE) override { return record("resetPaused"); }
    ZEL_RESULT stop(ZEL_HANDLE) override { return record("stop"); }
    // The seeks answer seekResult, whereas pause, resetPaused and stop succeed whatever the test
    // has set. How far rewind and fastForward were asked to go is not kept.
    ZEL_RESULT rewind(ZEL_HANDLE, std::int32_t) override { return record("rewind", seekResult); }
    ZEL_RESULT fastForward(ZEL_HANDLE, std::int32_t) override { return record("fastForward", seekResult); }
    ZEL_RESULT rewindToRepeat(ZEL_HANDLE, std::int32_t position) override {
        repeatPosition = position;
        return record("rewindToRepeat", seekResult);
    }
    bool isPlaying(ZEL_HANDLE) override { return playing; }
    ZEL_RESULT getTime(ZEL_HANDLE, std::int32_t* m, std::int32_t* s, std::int32_t* position) override {
        *m = minutes;
        *s = seconds;
        // Callers that want only minutes and seconds may pass null for the position. The values
        // are filled in even when timeResult reports a failure.
        if (position) *position = musicTime;
        return timeResult;
    }
    std::int32_t progress(ZEL_HANDLE) override { return percent; }
    std::int32_t length(ZEL_HANDLE) override { return songLength; }
    std::vector<std::int32_t> timingModes;
    // Kept in its own list and left out of calls, so a change of timing mode does not disturb a
    // test that compares the order of calls.
    void setTimingDisplayMode(ZEL_HANDLE, std::int32_t mode) override { timingModes.push_back(mode); }
    void setTempo(ZEL_HANDLE, double factor) override {
        calls.push_back("setTempo");
        tempo = factor;
    }
    void setTransposition(ZEL_HANDLE, std::int16_t semitones) override {
        calls.push_back("setTransposition");
        transposition = semitones;
    }
    void setVolume(ZEL_HANDLE, const std::int16_t* volumes) override {
        calls.push_back("setVolume");
        firstVolume = volumes[0];
        // Copies the whole table, so the caller's array must hold kChannelTables entries and may
        // change afterwards without altering what the test sees.
        channelVolumes.assign(volumes, volumes + kChannelTables);
    }
    void setInstrument(ZEL_HANDLE, std::int32_t channel, std::uint8_t program) override {
        calls.push_back("setInstrument");
        instruments.emplace_back(channel, program);
    }

    // Further instances (the audio wizard's): made unless refused, each note kept as "handle note".
    bool refuseInit = false;
    int instancesMade = 0;
    std::vector<ZEL_HANDLE> closedDown;
    std::vector<std::pair<ZEL_HANDLE, std::int32_t>> globalVolumes;
    struct Note {
        ZEL_HANDLE handle;
        std::int32_t pchannel;
        int note;
        std::int32_t duration;
        int velocity;
    };
    std::vector<Note> notes;
    // A refused init is still logged but makes no instance, so instancesMade counts successes
    // only.
    ZEL_HANDLE init(ZEL_WINDOW window) override {
        calls.push_back("init " + std::to_string(window));
        if (refuseInit) return nullptr;
        // The handles are invented numbers, 0x1001 for the first instance and 0x1002 for the
        // second. They are non-null and differ from one another, which is enough to tell instances
        // apart, but they point to nothing and must not be dereferenced.
        return reinterpret_cast<ZEL_HANDLE>(static_cast<std::uintptr_t>(0x1000 + ++instancesMade));
    }
    // Keeps the handle as well as the call, so a test can check that the right instance was closed
    // and that none was closed twice.
    void closeDown(ZEL_HANDLE h) override {
        calls.push_back("closeDown");
        closedDown.push_back(h);
    }
    void setGlobalVolume(ZEL_HANDLE h, std::int32_t hundredthsDb) override {
        globalVolumes.emplace_back(h, hundredthsDb);
    }
    // Notes go to their own list with the handle they were sent to, not to calls, and are accepted
    // whatever the handle is.
    ZEL_RESULT sendNote(ZEL_HANDLE h, std::int32_t pchannel, std::uint8_t note, std::int32_t duration,
                        std::uint8_t velocity) override {
        notes.push_back({h, pchannel, note, duration, velocity});
        return ZEL_OK;
    }
    void processMessages(ZEL_HANDLE) override { calls.push_back("processMessages"); }

private:
    // Logs first and then hands back the result, so a call that is told to fail still appears in
    // the list.
    ZEL_RESULT record(const char* call, ZEL_RESULT result = ZEL_OK) {
        calls.push_back(call);
        return result;
    }
};

// A mixer whose sources are named by the test; the selection moves as the session selects.
class FakeMixer : public SessionMixer {
public:
    std::vector<std::string> sources;
    // -1 stands for no source. The microphone's index is given by the test and not searched for
    // among the names.
    int selected = -1, microphone = -1;
    std::vector<int> selections;
    bool released = false;

    int sourceCount() override { return static_cast<int>(sources.size()); }
    // The checked access throws for an index outside the list, so a session that asks beyond
    // sourceCount fails the test at once.
    std::string sourceDescription(int source) override { return sources.at(source); }
    bool sourceSelected(int source) override { return source == selected; }
    // Selecting the source that is already selected is recorded too, so the list shows requests
    // and not just changes.
    void selectSource(int source) override {
        selections.push_back(source);
        selected = source;
    }
    int microphoneSource() override { return microphone; }
    void releaseDevices() override { released = true; }

    // The lines a take changes: -1 where there is no such control, volumes as the test sets them (empty:
    // unreadable). Every change is also kept in order, as "name=value".
    int micMute = 0, micSelect = -1, midiMute = 0;
    // One entry per channel. An empty vector plays the part of a line whose volume cannot be read.
    std::vector<std::uint32_t> micVolume{40000, 40000}, waveVolume{50000, 50000};
    std::uint32_t recordingVolume = 0;
    std::vector<std::string> changes;

    int micOutMute() override { return micMute; }
    void setMicOutMute(int value) override { micMute = note("micMute", value); }
    int micOutSelect() override { return micSelect; }
    // The value is taken even if the control was marked absent with -1. A session that should
    // leave a missing control alone is therefore caught by the entry in changes.
    void setMicOutSelect(int value) override { micSelect = note("micSelect", value); }
    std::vector<std::uint32_t> micOutputVolume() override { return micVolume; }
    // One value goes to both channels. On an empty line there is nothing to set, yet the attempt
    // is still noted in changes.
    void setMicOutputVolume(std::uint32_t value) override { setAll(micVolume, note("micVolume", value)); }
    std::vector<std::uint32_t> waveOutputVolume() override { return waveVolume; }
    void setWaveOutputVolume(std::uint32_t value) override { setAll(waveVolume, note("waveVolume", value)); }
    // The value is kept twice, as a single number and as the per-channel line that
    // recordingLineVolume returns, but noted once.
    void setRecordingVolume(std::uint32_t value) override {
        recordingVolume = note("recordingVolume", value);
        setAll(recordingVolumes, value);
    }
    // The mixer port has no matching getter here, so a test reads the field or the changes list.
    void setMidiOutMute(int value) override { midiMute = note("midiMute", value); }

    // The audio wizard's lines, read and set as the test put them.
    int masterMute = 0, waveMute = 0, level = 90;
    std::vector<std::uint32_t> masterVolumes{65535, 65535}, recordingVolumes{30000, 30000};
    int masterOutMute() override { return masterMute; }
    void setMasterOutMute(int value) override { masterMute = note("masterMute", value); }
    int waveOutMute() override { return waveMute; }
    void setWaveOutMute(int value) override { waveMute = note("waveMute", value); }
    int outputLevel() override { return level; }
    void setOutputLevel(int value) override { level = note("level", value); }
    std::vector<std::uint32_t> masterVolume() override { return masterVolumes; }
    void setMasterVolume(std::uint32_t value) override { setAll(masterVolumes, note("masterVolume", value)); }
    std::vector<std::uint32_t> recordingLineVolume() override { return recordingVolumes; }

private:
    // Returns the value it was given, so a setter can log and store in one expression:
    // setMicOutMute(1) adds "micMute=1" and leaves micMute at 1.
    template <typename T> T note(const char* name, T value) {
        changes.push_back(std::string(name) + "=" + std::to_string(value));
        return value;
    }
    // Overwrites the existing entries without adding any: {40000, 40000} set to 0 becomes {0, 0},
    // and an empty line stays empty.
    static void setAll(std::vector<std::uint32_t>& line, std::uint32_t value) {
        for (std::uint32_t& v : line)
            v = value;
    }
};

// The wave library as the session sees it: a recorder and a player that keep what they were asked and
// answer as the test says.
class FakeWave : public SessionWave {
public:
    // These follow the wave library's convention as used here, where 0 means failure and 1
    // success, unlike the engine's results.
    int recordResult = 1, playResult = 1;
    bool recording = false, playing = false, paused = false, silenced = false;
    std::string recordedPath, playedPath;
    int bufferSize = 0, monitor = 0, monitorRequired = 0, suppress = 0, echo = 0, position = 0;
    int offsetUpdate = 0, levelLeft = 0, levelRight = 0;
    std::uint32_t milliseconds = 0;
    std::vector<std::string> calls;

    // Only the format goes into the log text, as in "startRecord 44100 2 16"; the buffer size and
    // the monitor flags are kept in fields. The path is stored even when recordResult makes the
    // start fail, and no file is made.
    int startRecord(const std::string& path, int sampleRate, int channels, int bits, int size, int mon,
                    int required) override {
        calls.push_back("startRecord " + std::to_string(sampleRate) + " " + std::to_string(channels) + " " +
                        std::to_string(bits));
        recordedPath = path;
        bufferSize = size;
        monitor = mon;
        monitorRequired = required;
        recording = recordResult != 0;
        return recordResult;
    }
    // Answers 1 even if no recording was running, so it is the calls list that shows a needless
    // stop.
    int stopRecord() override {
        calls.push_back("stopRecord");
        recording = false;
        return 1;
    }
    int suppressWave(int flag) override {
        calls.push_back("suppressWave " + std::to_string(flag));
        suppress = flag;
        return 1;
    }
    // Kept in the field alone, without an entry in calls.
    int setEchoDelay(int ms) override {
        echo = ms;
        return 1;
    }
    // A failed start leaves playing false, and either way a former pause is forgotten, as a new
    // file begins unpaused.
    int playFile(const std::string& path) override {
        calls.push_back("playFile");
        playedPath = path;
        playing = playResult != 0;
        paused = false;
        return playResult;
    }
    int stopPlaying() override {
        calls.push_back("stopPlaying");
        playing = paused = false;
        return 1;
    }
    int pause() override { return toggle("pause"); }
    int resume() override { return toggle("resume"); }
    // The position field holds the seconds passed in by the last rewind or forward. Nothing is
    // added or subtracted, so rewind(5) followed by forward(10) leaves 10.
    int rewind(int seconds) override {
        calls.push_back("rewind " + std::to_string(seconds));
        position = seconds;
        return 1;
    }
    int forward(int seconds) override {
        calls.push_back("forward " + std::to_string(seconds));
        position = seconds;
        return 1;
    }
    int updateOffsetForPlayBack(int n) override {
        calls.push_back("offset " + std::to_string(n));
        offsetUpdate = n;
        return 1;
    }
    int playSilence(int flag) override {
        calls.push_back("playSilence " + std::to_string(flag));
        silenced = flag != 0;
        return 1;
    }
    // Playing and recording report the same two levels, so a test that needs them to differ must
    // change the fields between the calls.
    void playLevels(int& left, int& right) override {
        left = levelLeft;
        right = levelRight;
    }
    void recordLevels(int& left, int& right) override {
        left = levelLeft;
        right = levelRight;
    }
    // The test sets this time by hand; playing, seeking and pausing do not move it.
    std::uint32_t currentPosition() override { return milliseconds; }

private:
    // Without a file playing the call is logged but answers 0 and leaves the paused flag alone.
    // Otherwise the flag is flipped, not set, whichever of the two names was passed.
    int toggle(const char* call) {
        calls.push_back(call);
        if (!playing) return 0;
        paused = !paused;
        return 1;
    }
};

// Stands in for the user: answers are taken from the front of each script and the questions are
// kept in the order asked. Running out of answers is not an error, but the two scripts end
// differently: ask goes on with IDOK, the performance dialog with a cancel.
class FakePrompts : public SessionPrompts {
public:
    // The folder is given without a trailing slash, because createTempFile puts one in.
    explicit FakePrompts(std::string folder) : folder_(std::move(folder)) {}
    std::deque<int> answers;  // IDOK when the script has run out
    std::vector<std::string> texts;
    bool ending = false;       // the program has been told to end
    bool noTempFiles = false;  // no temporary file can be made

    // The box's flags are ignored, so an answer may be one that its buttons would not offer.
    int ask(const std::string& text, unsigned) override {
        texts.push_back(text);
        if (answers.empty()) return messages::IDOK;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::string createTempFile(const std::string& prefix) override {
        // An empty path is the sign of failure. Nothing is created and the counter does not move.
        if (ending || noTempFiles) return {};
        // The first three characters of the prefix and a running number make the name: a prefix of
        // "record" gives "rec1.tmp", then "rec2.tmp" if asked again. The number keeps files with
        // the same prefix apart.
        const std::string path = folder_ + "/" + prefix.substr(0, 3) + std::to_string(++made_) + ".tmp";
        // Opening the unnamed stream creates an empty file and closes it at the end of the
        // statement, so the path returned already exists.
        std::ofstream(path, std::ios::binary);
        return path;
    }
    bool programEnding() override { return ending; }
    // The performance save dialog answers the next name (empty: cancelled) and keeps what it offered.
    std::deque<std::string> performanceNames;
    std::vector<std::string> offeredPerformances;  // folder + proposed name
    std::string choosePerformanceName(const std::string& folder, const std::string& proposedName) override {
        // The two parts are joined without a separator, so the slash has to come with the folder.
        offeredPerformances.push_back(folder + proposedName);
        if (performanceNames.empty()) return {};
        std::string name = performanceNames.front();
        performanceNames.pop_front();
        return name;
    }

private:
    std::string folder_;
    int made_ = 0;
};

// Keeps the last value of most readouts and a full list where the sequence matters, as with
// positions and recent files. Requests that are purely about appearance do nothing.
class FakeView : public SessionView {
public:
    // Borrowed, not owned. The list must outlive its use here, and dropLyrics is the moment after
    // which the pointer is null again.
    const song::TlyricList* lyrics = nullptr;
    std::string title;
    // -1 means not shown yet. clearReadouts sets the time to 0, so a cleared display can be told
    // from one that was not touched.
    int songTempo = 0, key = 0, progress = -1, minutes = -1, seconds = -1, rewound = 0, busy = 0;
    bool playerTimer = false, messageTimer = false;
    std::vector<BarReadout> positions;
    std::vector<std::string> recentFiles;

    void showLyrics(const song::TlyricList* list) override { lyrics = list; }
    void dropLyrics() override { lyrics = nullptr; }
    void rewindLyrics() override { ++rewound; }
    void showPosition(const BarReadout& at) override { positions.push_back(at); }
    void showLoading() override {}
    void showLyricsPanel() override {}
    void useSongColours() override {}
    void showSong(const std::string& path) override { title = path; }
    void showSongTempo(int tempo) override { songTempo = tempo; }
    void showKey(int shift) override { key = shift; }
    void showProgress(int percent) override { progress = percent; }
    void showTime(int m, int s) override {
        minutes = m;
        seconds = s;
    }
    void clearReadouts() override { minutes = seconds = 0; }
    void releasePauseLook() override {}
    void refreshRecentFiles(const std::string& openedSong) override { recentFiles.push_back(openedSong); }
    void showBusy(const std::string&) override { ++busy; }
    // Sets the count back to 0 instead of lowering it by one, so a single hide ends any number of
    // showBusy calls. A test that wants to see the notice must look before it is hidden.
    void hideBusy() override { busy = 0; }
    void runPlayerTimer(bool on) override { playerTimer = on; }
    void runMessageTimer(bool on) override { messageTimer = on; }
    // The files whose synchronisation settings were read, and how often they were stored.
    std::vector<std::string> syncLoads;
    int syncSaves = 0;
    void loadSyncSettings(const std::string& path) override { syncLoads.push_back(path); }
    void saveSyncSettings() override { ++syncSaves; }
    // The waits: how long each was allowed, and what happens meanwhile (the engine's messages arriving,
    // the user's clicks), once per wait, in order; a wait without an event runs out.
    std::vector<int> waits;
    // An empty function may be queued to let one wait pass without an event while a later wait
    // still gets its own.
    std::deque<std::function<void()>> duringWaits;
    // No time passes: the allowed milliseconds are only written down. If the condition already
    // holds, the queued event is kept for a later wait. Otherwise one event runs and the condition
    // is tested once more, so false means the wait ran out.
    bool runMessagesUntil(const std::function<bool()>& done, int milliseconds) override {
        waits.push_back(milliseconds);
        if (done()) return true;
        if (!duringWaits.empty()) {
            // The event is taken off the queue before it runs, because it may call into the
            // session and start another wait, which must then find the next event and not this
            // one.
            auto event = std::move(duringWaits.front());
            duringWaits.pop_front();
            if (event) event();
        }
        return done();
    }
};

// The MP3 decoder and the wave library as an MP3 song uses them: decoding writes a few bytes (or fails
// with the test's reason), and the wave's position is the test's.
class FakeMp3Player : public Mp3SongPlayer {
public:
    std::string decodeError;  // not empty: decoding fails with it
    // Independent of decodeError, so a test can let decoding succeed and playing fail.
    bool playResult = true;
    std::uint32_t length = 0, position = 0;
    std::vector<std::string> calls;
    std::string playedWave;
    std::int32_t seekedTo = -1;

    // The error text is assigned on success as well, which clears whatever the caller had in it.
    bool decode(const std::string&, const std::string& wave, std::string& error) override {
        calls.push_back("decode");
        error = decodeError;
        // Four bytes are enough to make the file exist; it is not a playable wave. The stream
        // closes at the end of the statement, so the file is complete on return. A failed decode
        // leaves no file from here.
        if (decodeError.empty()) std::ofstream(wave, std::ios::binary) << "RIFF";
        return decodeError.empty();
    }
    std::uint32_t lengthMs(const std::string&) override { return length; }
    // The position goes back to 0 and the path is kept even when playResult says that playing
    // failed.
    bool play(const std::string& wave) override {
        calls.push_back("play");
        playedWave = wave;
        position = 0;
        return playResult;
    }
    void pause() override { calls.push_back("pause"); }
    void stop() override { calls.push_back("stop"); }
    // The target is kept in seconds while the position, in milliseconds, restarts at 0. A test
    // that wants the song to be further on must set the position after the seek.
    void seek(std::int32_t seconds) override {
        calls.push_back("seek");
        seekedTo = seconds;
        position = 0;
    }
    std::uint32_t positionMs() override { return position; }
};

}  // namespace lyrovia::gui::testing
