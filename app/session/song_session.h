// The song session: the loaded song, its working copy and lyrics, the song controls' values, the
// channel tables and every player flag, with the operations that change them (load, close, save, the
// transport and the engine's messages). It calls the engine, the message boxes and the view through
// the ports of session_ports.h and includes no Qt, so the tests drive it without a window. GUI thread
// only.
#pragma once

#include "app/session/instrument_dialog.h"
#include "app/session/main_window_state.h"
#include "app/session/mp3_song_player.h"
#include "app/session/session_ports.h"

#include <optional>
#include <string>

namespace lyrovia::gui {

// The buffer size a take records with: in software mode the size asked for, in whole 4-byte frames and
// at least 16 bytes; in hardware mode always 4096.
int takeBufferSize(int requested, bool software);

class SongSession {
public:
    SongSession(SessionEngine& engine, SessionMixer& mixer, SessionWave& wave, SessionPrompts& prompts,
                SessionView& view);
    ~SongSession();
    SongSession(const SongSession&) = delete;
    SongSession& operator=(const SongSession&) = delete;

    MainWindowState& state() { return st_; }
    const MainWindowState& state() const { return st_; }
    // Back to the state of a new window (the lyrics freed), the channel tables reset.
    void reset();

    // The song controls (song_session_controls.cpp). A move marks the song changed when it takes the
    // value away from the song's own; the engine gets the value while the song plays.
    void setTempo(int tempo);
    void setKey(int shift);
    void setMasterVolume(int volume);
    // A song's own tempo: the slider's middle, the factor 1.
    void setSongTempo(int songTempo);

    // The channel strips (song_session_strips.cpp): a strip's mute lamp, solo lamp and volume slider
    // (its position, minus the channel's volume offset) changed by the singer. Each runs the strip rule:
    // the engine gets every channel's volume at once.
    void setChannelMute(int channel, bool on);
    void setChannelSolo(int channel, bool on);
    void setChannelVolume(int channel, int position);
    // The voice strip's lamps (song_session_voice_strip.cpp), on the lamp's state after the singer's
    // press: the voice mute silences the recorded voice, the MIDI mute every MIDI channel. Neither stays
    // on without a performance's voice or while a take is recorded.
    void setVoiceMute(bool on);
    void setMidiMute(bool on);

    // Takes (song_session_recording.cpp). Record: a take of the microphone while the song plays, with the
    // mixer set for the processing mode (the window has asked for the mode when none was chosen yet);
    // while a take runs it ends the take and the song. The end of a take makes it the performance's
    // voice and puts the mixer back.
    void record();
    void finishRecording();
    // Clear: the performance's voice deleted, once the user agrees.
    void clearPerformance();
    // The monitor button, the echo slider (0-500 ms; held at 0 during a hardware-mode take) and the record
    // volume slider (0-63).
    void toggleMonitor();
    void setEchoDelay(int position);
    void setRecordVolume(int position);
    // The configuration windows' monitor test: the microphone heard (through the wave output when
    // softwareMonitor, else through the card) and recorded to no file. False when the recorder did not start.
    bool startMonitorTest(int bufferSize, bool softwareMonitor);
    void stopMonitorTest();
    // The card can carry the monitor itself (hardware pass-through): it has a microphone mute control.
    bool hasMicMuteControl();

    // A strip's instrument dialog and channel information (song_session_instruments.cpp); none without a
    // song or past the strips. Each program tried in the dialog's list plays at once; OK keeps the last
    // one tried (the next save writes it into the song), Cancel puts the one the dialog opened on back.
    std::optional<InstrumentDialog> instrumentDialog(int channel) const;
    void tryInstrument(InstrumentDialog& dialog, int program);
    void confirmInstrument(InstrumentDialog& dialog, int program);
    void cancelInstrument(const InstrumentDialog& dialog);
    std::optional<ChannelInformation> channelInformation(int channel) const;

    // The transport (song_session_transport.cpp).
    void play();
    void pause();
    void stop();
    void stopEngine();
    // Starts the engine capturing songFile into waveFile with the singer's key, volumes, instruments and
    // tempo (the export's render); says so and gives false when the engine refuses.
    bool startRender(const std::string& songFile, const std::string& waveFile);
    void skip(bool forward);
    // Moves the song to percent of its length (the progress slider).
    void seek(int percent);
    // The player poll: knobHeld while the user holds the progress slider's knob.
    void poll(bool knobHeld);
    // The 800 ms check of what is on disk.
    void checkFiles();
    void started();
    void ended();
    void enginePaused();
    void enginePlaying();
    void programChanged(std::size_t channel, std::uint16_t program);
    void noteSounded(std::size_t channel, std::uint16_t note);

    // A performance's voice (song_session_voice.cpp): the voice strip's wave output slider moved to
    // position (0-90), which sets the voice's volume.
    void setWaveOutVolume(int position);

    // The file commands (song_session_files.cpp, song_session_save.cpp).
    void load(const std::string& path);
    bool close();
    // Closes the song and opens path at its own tempo and key; false when the close was cancelled.
    bool open(const std::string& path);
    // New: no folder remembered for Open, the song closed (false when cancelled), and the tempo off until
    // the next check of the disk.
    bool newSong();
    bool save();
    // Save: the song written when changed, then reopened so that it shows as saved.
    void saveCommand();
    // Save As to name (chosen and confirmed by the caller): the song written there and reopened from
    // there; on failure it stays the song it was.
    void saveAs(const std::string& name);
    // Save performance: the song with its changes and then the recorded voice, written to a name the
    // user chooses; the new file is loaded unless the window closes. False when cancelled or failed (the
    // voice is kept).
    bool savePerformance();
    void showSaveFailure(const std::string& path);
    // Writes the song with its changes (tempo, key, volumes, instruments) to target.
    bool writeSongWithChanges(const std::string& target) const;
    // The recording source (song_session.cpp): the one selected before ours is remembered once and the
    // microphone chosen; at the end the remembered one is put back and the mixer's devices let go of.
    void takeRecordingSource();
    void selectMicrophone();
    void restoreRecordingSource();
    // The wave library closed its playback device: no voice plays any more.
    void wavePlaybackClosed();
    // MP3 songs (song_session_mp3.cpp): played through player, which the program sets once (without
    // one an MP3 is refused). The wave library closed its playback: true when that was an MP3 song
    // running out (its end, handled here), false for a stop of ours or no MP3 song.
    void setMp3Player(Mp3SongPlayer* player) { mp3_ = player; }
    bool mp3WaveClosed();
    // The window closes: the working copy and the recording files are deleted, the lyrics freed.
    void release();

private:
    void applyTempo();
    void applyMasterVolume();
    void applyStripRule();
    // song_session_voice_strip.cpp
    bool voiceSet() const;
    void silenceVoice(bool silenced);
    void clearMidiMute();
    void voiceAfterMute();
    void voiceBeforeSolo();
    void voiceAfterSolo();
    // The voice goes: both lamps off, the channels and the voice heard again.
    void voiceStripOff();
    // song_session_recording.cpp: the lamps a take turned off, on again.
    void lampsBackAfterTake();
    void setEngineInstrument(int channel, int program);
    void endOfSong();
    bool convertToSplitCopy(const std::string& path, int& addedTracks);
    void freeLyrics();
    bool playSong(double factor);
    // song_session_voice.cpp: the voice played in step with the song.
    bool recordedVoiceExists() const;
    void setSyncTiming(bool on);
    bool startSongAndVoice(double factor);
    bool startVoice();
    bool waitForSong();
    void playVoiceWithSong();
    void stopVoice();
    void restartVoice();
    std::int32_t songSeconds();
    void moveVoiceTo(std::int32_t at);
    void followVoiceLevel();
    // song_session_mp3.cpp: the MP3 song's load and transport, which Play, Pause, Stop, the moves and
    // the poll hand over to while one is loaded.
    void loadMp3(const std::string& path);
    void playMp3();
    void pauseMp3();
    void stopMp3();
    void seekMp3(std::int64_t milliseconds);
    void pollMp3(bool knobHeld);
    void resetMp3Position();
    // song_session_performance.cpp
    bool writePerformance(const std::string& name);
    void readVoice(const std::string& path);
    void dropVoice();

    SessionEngine& engine_;
    SessionMixer& mixer_;
    SessionWave& wave_;
    SessionPrompts& prompts_;
    SessionView& view_;
    MainWindowState st_;
    // Play is waiting between the song and its voice: a second Play is not started on top.
    bool startingVoice_ = false;
    // Voices stopped here whose device has not reported closing yet.
    int voiceClosesDue_ = 0;
    Mp3SongPlayer* mp3_ = nullptr;
    // Playback closes the wave library will report for stops of ours, not for the song's end.
    int mp3ClosesPending_ = 0;
};

}  // namespace lyrovia::gui
