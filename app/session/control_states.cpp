#include "app/session/control_states.h"

namespace lyrovia::gui {

ControlStates controlStates(const MainWindowState& st) {
    ControlStates c;
    const bool song = st.SongLoaded;
    // A render to a wave file runs the engine for the export window: the player's controls stay as they
    // were before it, a song loaded and stopped.
    const bool rendering = st.RenderingToWave;
    const bool paused = st.Paused && !rendering;
    const bool playing = st.Playing && !rendering && !paused;
    // A song under way (handed to the engine, playing or paused) keeps the file commands off; so does a
    // playlist starting its next song.
    const bool underWay = !rendering && (st.Starting || st.Playing || st.Paused);
    const bool busy = underWay || st.PlaylistStarting;
    const bool voice = st.RecordedVoicePresent;
    // An MP3 song is a recording: nothing of it can be changed, saved as a song, exported or sung over.
    const bool mp3 = song && st.Mp3Song;

    // Play when stopped or paused; Stop when under way; the moves while playing, but not while recording.
    const bool moves = song && playing && !st.Recording;
    c.PlayButton = c.PlayMenuItem = song && !playing && !st.Recording;
    c.StopButton = c.StopMenuItem = song && (playing || paused);
    c.PauseButton = c.PauseMenuItem = moves;
    c.RewindButton = c.RewindMenuItem = moves;
    c.FForwardButton = c.ForwardMenuItem = moves;
    c.ResetPlayHeadButton = c.RewindToRepMenuItem = moves;
    // The check of the disk: without its working copy a song that is not playing cannot be played or
    // moved (the buttons; their menu items stay as they are).
    if (!st.Playing && !st.WorkingCopyPresent)
        c.PlayButton = c.RewindButton = c.FForwardButton = c.PauseButton = c.StopButton = false;
    c.PlaybackProgress = !st.Released;

    c.New1 = c.Open1 = c.OpenButton = c.AudioConfigurationWizard = !busy;
    c.Save1 = c.SaveAs1 = song && !busy && !mp3;
    c.RecentFiles = !underWay;
    c.SaveAsWaveMenu = c.SaveAsMp3Menu = song && !busy && !mp3;
    c.BurnCDFileMenu = !busy;
    // The preferences open at any time: their window keeps the processing mode as it is while a song
    // plays or records.
    c.Preferences = true;

    // A recorded voice was sung at the song's tempo, so the tempo stays while one exists. With no song the
    // tempo is offered once the disk check has run (it is off at the start and after New until then).
    c.TempoSlider = !voice && !st.Recording && (song || st.DiskChecked) && !mp3;
    c.KeySlider = c.MasterVolumeSlider = (song || st.SongControlsUsable) && !mp3;

    // Record starts and stops a take: on while recording, else whenever a song is loaded and nothing is
    // under way. A take not saved yet can be saved unless a take is running (a voice read from its
    // performance file is saved already); a voice can be cleared while stopped.
    c.RecordMenuItem = song && (st.Recording || !busy) && !mp3;
    c.SavePerfMenuItem = song && voice && st.PerformanceUnsaved && !st.Recording;
    c.ClearPerfMenuItem = song && voice && !underWay;
    c.RecButton = c.RecordMenuItem;
    c.RecButtonRecording = st.Recording;
    // The button saves a take while nothing plays; the menu item also while its voice plays.
    c.SavePfcButton = c.SavePerfMenuItem && !underWay;
    c.ClearButton = c.ClearPerfMenuItem;
    c.MonitorOn = st.MonitorOn;
    c.MonitorCaption = st.MonitorOn ? "Turn OFF Monitor" : "Turn ON Monitor";
    c.DelayBar = st.EchoDelay;
    c.EchoLabelGrey = st.EchoGreyed;

    c.WaveOutMuteButton = st.WaveOutMuteLed;
    c.MidiOutMuteButton = st.MidiOutMuteLed;
    const bool voiceSet = !st.RecordedVoicePath.empty() || voice;
    c.WaveOutSlider = c.VoiceTrackBtn1 = c.VoiceTrackBtn2 = song && voiceSet && !st.Recording;
    c.RecLedLevel = st.RecLedLevel;

    c.FontButton = c.MagnifyButton = c.DemagnifyButton = st.LyricList != nullptr;
    c.Font1 = st.LyricList != nullptr || !st.WordsClosed;
    c.SmallButton = st.Layout != LyricsLayout::Normal;
    c.MediumButton = st.Layout != LyricsLayout::Maximized;
    c.LargeButton = st.Layout != LyricsLayout::FullScreen;
    // A performance while a voice is set (read from its file or just recorded), else the song.
    c.FileLoaded = !song                           ? TFileLoadedType::none
                   : !st.RecordedVoicePath.empty() ? TFileLoadedType::performance
                   : st.MidiPartLength > 0         ? TFileLoadedType::midiKaraoke
                                                   : TFileLoadedType::none;
    c.ChannelStrips = song && !mp3;
    if (!mp3) c.Strips = stripStates(st, song::TrackInfoTable());
    return c;
}

}  // namespace lyrovia::gui
