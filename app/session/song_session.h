// The song session: the loaded song, its working copy and lyrics, the song controls' values, the
// channel tables and every player flag, with the operations that change them (load, close, save, the
// transport and the engine's messages). It calls the engine, the message boxes and the view through
// the ports of session_ports.h and includes no Qt, so the tests drive it without a window. GUI thread
// only.
#pragma once

#include "app/session/main_window_state.h"
#include "app/session/mp3_song_player.h"
#include "app/session/session_ports.h"

#include <string>

namespace lyrovia::gui {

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

    // The transport (song_session_transport.cpp).
    void play();
    void pause();
    void stop();
    void stopEngine();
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
    void endOfSong();
    bool convertToSplitCopy(const std::string& path, int& addedTracks);
    void freeLyrics();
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
    Mp3SongPlayer* mp3_ = nullptr;
    // Playback closes the wave library will report for stops of ours, not for the song's end.
    int mp3ClosesPending_ = 0;
};

}  // namespace lyrovia::gui
