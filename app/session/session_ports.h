// What the song session asks of the world around it: the engine, the message boxes, the temporary
// files, and the view that shows the session (the main window, or a test's recorder). The program
// binds them to the engine library, the prompt service and the window; unit tests bind fakes. GUI
// thread only.
#pragma once

#include "app/session/bar_readout.h"
#include "song/lyrics.h"
#include "zeldmus32/zeldmus32.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace lyrovia::gui {

// The engine exports the player uses, with the engine's own arguments and results.
class SessionEngine {
public:
    virtual ~SessionEngine() = default;
    virtual ZEL_RESULT play(ZEL_HANDLE h, const std::string& song, std::int16_t key,
                            const std::int16_t* volumes, const std::uint16_t* instruments, double tempo) = 0;
    // Plays the song silently into a wave file (the capture of the export), as play() would sound it.
    virtual ZEL_RESULT render(ZEL_HANDLE h, const std::string& song, std::int16_t key,
                              const std::int16_t* volumes, const std::uint16_t* instruments, double tempo,
                              const std::string& wave) = 0;
    virtual ZEL_RESULT pause(ZEL_HANDLE h) = 0;
    virtual ZEL_RESULT resetPaused(ZEL_HANDLE h) = 0;
    virtual ZEL_RESULT stop(ZEL_HANDLE h) = 0;
    virtual ZEL_RESULT rewind(ZEL_HANDLE h, std::int32_t percent) = 0;
    virtual ZEL_RESULT fastForward(ZEL_HANDLE h, std::int32_t percent) = 0;
    virtual ZEL_RESULT rewindToRepeat(ZEL_HANDLE h, std::int32_t position) = 0;
    virtual bool isPlaying(ZEL_HANDLE h) = 0;
    virtual ZEL_RESULT getTime(ZEL_HANDLE h, std::int32_t* minutes, std::int32_t* seconds,
                               std::int32_t* position) = 0;
    virtual std::int32_t progress(ZEL_HANDLE h) = 0;
    virtual std::int32_t length(ZEL_HANDLE h) = 0;
    virtual void setTimingDisplayMode(ZEL_HANDLE h, std::int32_t mode) = 0;
    virtual void setTempo(ZEL_HANDLE h, double factor) = 0;
    virtual void setTransposition(ZEL_HANDLE h, std::int16_t semitones) = 0;
    virtual void setVolume(ZEL_HANDLE h, const std::int16_t* volumes) = 0;
    virtual void setInstrument(ZEL_HANDLE h, std::int32_t channel, std::uint8_t program) = 0;

    // A further instance reporting to window (the audio wizard's test notes); null when it cannot be made.
    virtual ZEL_HANDLE init(ZEL_WINDOW window) = 0;
    virtual void closeDown(ZEL_HANDLE h) = 0;
    virtual void setGlobalVolume(ZEL_HANDLE h, std::int32_t hundredthsDb) = 0;
    // One note at once, with or without a song.
    virtual ZEL_RESULT sendNote(ZEL_HANDLE h, std::int32_t pchannel, std::uint8_t note, std::int32_t duration,
                                std::uint8_t velocity) = 0;
    virtual void processMessages(ZEL_HANDLE h) = 0;
};

// The mixer library's recording sources (the mixer's own numbers; -1 and -2 from microphoneSource mean
// none and no mixer).
class SessionMixer {
public:
    virtual ~SessionMixer() = default;
    virtual int sourceCount() = 0;
    // The source's description; empty when it cannot be read.
    virtual std::string sourceDescription(int source) = 0;
    virtual bool sourceSelected(int source) = 0;
    virtual void selectSource(int source) = 0;
    virtual int microphoneSource() = 0;
    // Lets go of the mixer's input and output devices.
    virtual void releaseDevices() = 0;

    // The lines a take changes. Mute and select values are -1 where the mixer has no such control;
    // volumes run 0-65535, read for as many channels as the line has (2, else 1) and empty when they
    // cannot be read; a volume set goes to every channel of the line.
    virtual int micOutMute() = 0;
    virtual void setMicOutMute(int value) = 0;
    virtual int micOutSelect() = 0;
    virtual void setMicOutSelect(int value) = 0;
    virtual std::vector<std::uint32_t> micOutputVolume() = 0;
    virtual void setMicOutputVolume(std::uint32_t value) = 0;
    virtual std::vector<std::uint32_t> waveOutputVolume() = 0;
    virtual void setWaveOutputVolume(std::uint32_t value) = 0;
    virtual void setRecordingVolume(std::uint32_t value) = 0;
    virtual void setMidiOutMute(int value) = 0;

    // The lines the audio wizard sets levels on. Mutes as above; the wave output level runs 0-99 and is
    // negative when it cannot be read; volumes read and set as above.
    virtual int masterOutMute() = 0;
    virtual void setMasterOutMute(int value) = 0;
    virtual int waveOutMute() = 0;
    virtual void setWaveOutMute(int value) = 0;
    virtual int outputLevel() = 0;
    virtual void setOutputLevel(int level) = 0;
    virtual std::vector<std::uint32_t> masterVolume() = 0;
    virtual void setMasterVolume(std::uint32_t value) = 0;
    virtual std::vector<std::uint32_t> recordingLineVolume() = 0;
};

// The wave library: the take recorded from the microphone (with the monitor and its echo), and the
// performance's voice played beside the song. Results are the library's own (nonzero: done).
class SessionWave {
public:
    virtual ~SessionWave() = default;
    // An empty path records without a file (the monitor only).
    virtual int startRecord(const std::string& path, int sampleRate, int channels, int bitsPerSample,
                            int bufferSize, int monitor, int monitorRequired) = 0;
    virtual int stopRecord() = 0;
    // Nonzero: the monitor plays the incoming voice; 0: silence in its place.
    virtual int suppressWave(int flag) = 0;
    virtual int setEchoDelay(int milliseconds) = 0;
    virtual int playFile(const std::string& path) = 0;
    virtual int stopPlaying() = 0;
    // Pause and resume toggle the same state.
    virtual int pause() = 0;
    virtual int resume() = 0;
    // To an absolute position in seconds from the start of the voice.
    virtual int rewind(int seconds) = 0;
    virtual int forward(int seconds) = 0;
    virtual int updateOffsetForPlayBack(int n) = 0;
    // Nonzero: the voice plays on silenced (the voice strip's mute); 0: heard again.
    virtual int playSilence(int flag) = 0;
    // 0-16 per side.
    virtual void playLevels(int& left, int& right) = 0;
    virtual void recordLevels(int& left, int& right) = 0;
    // Milliseconds into the voice.
    virtual std::uint32_t currentPosition() = 0;
};

// Message boxes (the program's caption) and the temporary files the session makes.
class SessionPrompts {
public:
    virtual ~SessionPrompts() = default;
    // A message box with the MB_* flags; returns the ID* answer.
    virtual int ask(const std::string& text, unsigned flags) = 0;
    // A new empty temporary file named after prefix; empty when none could be made or the program ends.
    virtual std::string createTempFile(const std::string& prefix) = 0;
    // True once the program has been told to end (it then asks nothing and makes no files).
    virtual bool programEnding() = 0;
    // The save dialog of a performance file, opened in folder with proposedName (no extension): ".pfc"
    // is added to a name typed without one, and an existing file is only taken when the user agrees to
    // overwrite it. Empty when cancelled.
    virtual std::string choosePerformanceName(const std::string& folder, const std::string& proposedName) = 0;
};

// What the view shows of the session besides its controls' states (those come from controlStates).
class SessionView {
public:
    virtual ~SessionView() = default;
    // The lyrics display: the list given again (the lines are laid out anew), let go of (before the list
    // is freed), back at the song's start, the words under way, and the loading notice.
    virtual void showLyrics(const song::TlyricList* list) = 0;
    virtual void dropLyrics() = 0;
    virtual void rewindLyrics() = 0;
    virtual void showPosition(const BarReadout& at) = 0;
    virtual void showLoading() = 0;
    // A song is being loaded: the lyrics panel shows (New hides it); once its words are read, they are
    // not left in the grey of a panel without a song.
    virtual void showLyricsPanel() = 0;
    virtual void useSongColours() = 0;
    // The window's title names the song file (empty: no song).
    virtual void showSong(const std::string& path) = 0;
    // The song controls' sliders moved by the session: the tempo slider's range and position for a
    // song's own tempo, the key slider's position.
    virtual void showSongTempo(int songTempo) = 0;
    virtual void showKey(int shift) = 0;
    virtual void showProgress(int percent) = 0;
    virtual void showTime(int minutes, int seconds) = 0;
    virtual void clearReadouts() = 0;  // time 0:00 and bar 0, 0, 0
    virtual void releasePauseLook() = 0;
    // The recent-file list, with the song opened from openedSong (when not empty) put first.
    virtual void refreshRecentFiles(const std::string& openedSong) = 0;
    virtual void showBusy(const std::string& songName) = 0;
    virtual void hideBusy() = 0;
    // The player poll (30 ms) and the engine's message pump (100 ms).
    virtual void runPlayerTimer(bool on) = 0;
    virtual void runMessageTimer(bool on) = 0;
    // Runs the window's messages (the engine's, the timers', the user's) until done answers true or
    // milliseconds have passed; false when the time ran out first. Play waits like this for the song to
    // start and between the song and its voice.
    // The vocal synchronisation settings: those of the song or performance just loaded read (and put in
    // force), those in force stored when a song is closed.
    virtual void loadSyncSettings(const std::string& path) = 0;
    virtual void saveSyncSettings() = 0;
    virtual bool runMessagesUntil(const std::function<bool()>& done, int milliseconds) = 0;
};

}  // namespace lyrovia::gui
