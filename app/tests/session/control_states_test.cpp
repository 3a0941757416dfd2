// What the main window's controls show in each state of the session that matters: one row per state,
// one column per group of controls that go together.
#include "app/session/control_states.h"

#include <gtest/gtest.h>

#include <functional>

namespace lyrovia::gui {
namespace {

// One line of the table below. The values are given by position, so a new column needs a value at
// the same place in every row; one left out at the end would silently become false.
struct Row {
    const char* name;
    // Changes a state that starts as loaded(), so a row names just what sets it apart from a
    // stopped song that is ready to play.
    std::function<void(MainWindowState&)> make;
    // Expected: Play, Stop, the moves (pause, rewind, forward, back to the start), the file commands (New,
    // Open), Save, the recent files, the exports, the tempo, the key and volume, Record, Save and Clear
    // performance, the lyrics buttons.
    bool play, stop, moves, files, save, recent, exports, tempo, keyVolume, record, savePerf, clearPerf,
        words;
};

// A stopped song with words, ready to play. WorkingCopyPresent has to be set, because without it
// the Play button is off even when the song is loaded.
MainWindowState loaded() {
    MainWindowState st;
    st.SongLoaded = st.SongControlsUsable = st.WorkingCopyPresent = true;
    // Any length above zero makes the file count as a karaoke song; zero makes it count as no
    // file.
    st.MidiPartLength = 1000;
    st.LyricList = reinterpret_cast<song::TlyricList*>(&st);  // any list: only its presence counts
    return st;
}

// Some rows exist for how flags combine. Paused wins over Playing, so Play is on and the moves are
// off whether or not the engine has reported the pause. RenderingToWave hides Playing, so that row
// equals the plain loaded song. PlaylistStarting differs from Starting just in leaving the recent
// files on.
TEST(ControlStates, EachStateOfTheSessionGivesEveryControlItsState) {
    // The two rows without a song replace the whole loaded state, which also removes its words and
    // its working copy. They differ in the tempo alone, which needs DiskChecked when no song is
    // loaded.
    const Row rows[] = {
        // name, state: play stop moves files save recent exports tempo keyVol record savePerf clearPerf words
        {"no song", [](MainWindowState& st) { st = MainWindowState{}; },  //
         false, false, false, true, false, true, false, false, false, false, false, false, false},
        {"no song, disk checked", [](MainWindowState& st) { st = MainWindowState{}, st.DiskChecked = true; },
         false, false, false, true, false, true, false, true, false, false, false, false, false},
        {"song loaded", [](MainWindowState&) {},  //
         true, false, false, true, true, true, true, true, true, true, false, false, true},
        {"starting", [](MainWindowState& st) { st.Starting = true; },  //
         true, false, false, false, false, false, false, true, true, false, false, false, true},
        {"playing", [](MainWindowState& st) { st.Playing = true; },  //
         false, true, true, false, false, false, false, true, true, false, false, false, true},
        {"paused", [](MainWindowState& st) { st.Paused = true; },  //
         true, true, false, false, false, false, false, true, true, false, false, false, true},
        {"paused before the engine said so", [](MainWindowState& st) { st.Playing = st.Paused = true; }, true,
         true, false, false, false, false, false, true, true, false, false, false, true},
        {"recording", [](MainWindowState& st) { st.Playing = st.Recording = true; },  //
         false, true, false, false, false, false, false, false, true, true, false, false, true},
        {"performance with voice",
         [](MainWindowState& st) { st.RecordedVoicePresent = true, st.RecordedVoicePath = "voice.wav"; },  //
         true, false, false, true, true, true, true, false, true, true, true, true, true},
        {"performance with voice, playing",
         [](MainWindowState& st) { st.RecordedVoicePresent = st.Playing = st.VoicePlaying = true; },  //
         false, true, true, false, false, false, false, false, true, false, true, false, true},
        {"rendering to wave", [](MainWindowState& st) { st.RenderingToWave = st.Playing = true; },  //
         true, false, false, true, true, true, true, true, true, true, false, false, true},
        {"playlist starting", [](MainWindowState& st) { st.PlaylistStarting = true; },  //
         true, false, false, false, false, true, false, true, true, false, false, false, true},
        {"song without words", [](MainWindowState& st) { st.LyricList = nullptr; },  //
         true, false, false, true, true, true, true, true, true, true, false, false, false},
    };
    for (const Row& r : rows) {
        // Built anew for each row, so no flag carries over from the row before.
        MainWindowState st = loaded();
        r.make(st);
        const ControlStates c = controlStates(st);
        SCOPED_TRACE(r.name);
        EXPECT_EQ(c.PlayButton, r.play);
        EXPECT_EQ(c.PlayMenuItem, r.play);
        EXPECT_EQ(c.StopButton, r.stop);
        EXPECT_EQ(c.StopMenuItem, r.stop);
        // These eight share one column. A control that should stop following the others has to
        // leave this list and get a column of its own.
        for (const bool move :
             {c.PauseButton, c.PauseMenuItem, c.RewindButton, c.RewindMenuItem, c.FForwardButton,
              c.ForwardMenuItem, c.ResetPlayHeadButton, c.RewindToRepMenuItem})
            EXPECT_EQ(move, r.moves);
        // The audio wizard and the CD menu follow New and Open: on without a song, off while one
        // starts, plays or is paused.
        for (const bool file : {c.New1, c.Open1, c.OpenButton, c.AudioConfigurationWizard, c.BurnCDFileMenu})
            EXPECT_EQ(file, r.files);
        EXPECT_EQ(c.Save1, r.save);
        EXPECT_EQ(c.SaveAs1, r.save);
        EXPECT_EQ(c.RecentFiles, r.recent);
        EXPECT_EQ(c.SaveAsWaveMenu, r.exports);
        EXPECT_EQ(c.SaveAsMp3Menu, r.exports);
        EXPECT_EQ(c.TempoSlider, r.tempo);
        EXPECT_EQ(c.KeySlider, r.keyVolume);
        EXPECT_EQ(c.MasterVolumeSlider, r.keyVolume);
        EXPECT_EQ(c.RecordMenuItem, r.record);
        EXPECT_EQ(c.SavePerfMenuItem, r.savePerf);
        EXPECT_EQ(c.ClearPerfMenuItem, r.clearPerf);
        for (const bool words : {c.FontButton, c.MagnifyButton, c.DemagnifyButton})
            EXPECT_EQ(words, r.words);
        // The font menu item works from the start without a song, until a song with words is closed.
        EXPECT_EQ(c.Font1, r.words || !st.WordsClosed);
        // On in every row, even without a song, because no row sets Released, the flag that turns
        // it off in the last test.
        EXPECT_TRUE(c.PlaybackProgress);
    }
}

// The menu item and the button part ways here. Without a song the button is off from the start,
// while the menu item stays on until WordsClosed is set.
TEST(ControlStates, TheLyricsFontMenuItemIsOffOnceASongWithWordsWasClosed) {
    MainWindowState st;
    EXPECT_TRUE(controlStates(st).Font1);
    EXPECT_FALSE(controlStates(st).FontButton);
    st.WordsClosed = true;
    EXPECT_FALSE(controlStates(st).Font1);
}

// The working copy is checked for a stopped or paused song, and the result reaches the buttons but
// not their menu items. That is why the same command can be off in one place and on in the other.
TEST(ControlStates, WithoutItsWorkingCopyOnDiskAStoppedSongCannotBePlayedOrMoved) {
    MainWindowState st = loaded();
    st.WorkingCopyPresent = false;
    ControlStates c = controlStates(st);
    EXPECT_FALSE(c.PlayButton);
    EXPECT_TRUE(c.PlayMenuItem) << "the check turns off the buttons only";
    // With the working copy present, a paused song has both Stop controls on, as the table's
    // "paused" row shows; here the missing copy takes away the button.
    st.Paused = true;
    c = controlStates(st);
    EXPECT_FALSE(c.StopButton);
    EXPECT_TRUE(c.StopMenuItem);
    // A song that plays goes on: its working copy is already in the engine.
    st.Paused = false;
    // Paused is cleared first because it wins over Playing: with both set the Pause button would
    // be off, and the last check would fail for a reason that has nothing to do with the working
    // copy.
    st.Playing = true;
    c = controlStates(st);
    EXPECT_TRUE(c.StopButton);
    EXPECT_TRUE(c.PauseButton);
}

// Covers the states that need no column in the table: the layout buttons, the kind of file, the
// monitor caption and the progress slider.
TEST(ControlStates, TheCurrentLayoutsButtonIsOffAndTheFileStatusFollowsTheSong) {
    struct Case {
        LyricsLayout layout;
        bool small, medium, large;
    } cases[] = {{LyricsLayout::Normal, false, true, true},
                 {LyricsLayout::Maximized, true, false, true},
                 {LyricsLayout::FullScreen, true, true, false}};
    // The layout buttons work without a song, so a default state is enough. Exactly one is off in
    // each row, the one for the layout already in use.
    for (const Case& k : cases) {
        MainWindowState st;
        st.Layout = k.layout;
        const ControlStates c = controlStates(st);
        EXPECT_EQ(c.SmallButton, k.small);
        EXPECT_EQ(c.MediumButton, k.medium);
        EXPECT_EQ(c.LargeButton, k.large);
    }
    MainWindowState st = loaded();
    EXPECT_EQ(controlStates(st).FileLoaded, TFileLoadedType::midiKaraoke);
    // SongLoaded stays true, so the result shows that the length decides the kind of file.
    st.MidiPartLength = 0;
    EXPECT_EQ(controlStates(st).FileLoaded, TFileLoadedType::none);
    st.MonitorOn = true;
    EXPECT_EQ(controlStates(st).MonitorCaption, "Turn OFF Monitor");
    // Released is set on a state that still has its song loaded, and it turns the slider off
    // regardless.
    st.Released = true;
    EXPECT_FALSE(controlStates(st).PlaybackProgress) << "a closed window's progress slider seeks nothing";
}

}  // namespace
}  // namespace lyrovia::gui
