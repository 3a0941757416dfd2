// The song session driven alone: no window, no display, no engine library. Songs are small MIDI files
// written by the tests; the engine, the boxes and the view are the fakes of fake_session_ports.h.
#include "app/session/song_session.h"
#include "app/tests/support/session_fixture.h"
#include "platform/fs/fs.h"
#include "song/tempo_map.h"
#include "song/tests/lyrics_fixtures.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace lyrovia::gui {
namespace {

using namespace song::fixtures;
using messages::IDCANCEL;
using messages::IDNO;
using messages::IDYES;

// A song at 100 beats a minute, 96 ticks per quarter note, with two sung syllables.
Bytes hundredBeatSong() {
    // 600000 microseconds per quarter note is 60,000,000 / 600,000 = 100 beats a minute. Each
    // event's first number is the ticks since the one before it, so "kle" falls at tick 96 and the
    // last note ends at tick 192.
    return smf({track({tempo(0, 600000), endOfTrack()}),
                track({lyric(0, "Twin"), raw(0, {0x90, 60, 100}), raw(96, {0x80, 60, 0}), lyric(0, "kle"),
                       raw(0, {0x90, 62, 100}), raw(96, {0x80, 62, 0}), endOfTrack()})},
               96);
}

// GoogleTest builds a new fixture for each test, so no session state passes from one test to the
// next. Within a test the fakes keep what they recorded, which is why loops over cases clear the
// lists they compare.
class SongSessionTest : public testing::SessionFixture {
protected:
    // Returns the path whether or not the load succeeded; a test that depends on the song checks
    // SongLoaded itself.
    std::string loadSong(const std::string& name = "song.mid") {
        const std::string path = folder_.write(name, hundredBeatSong());
        session_.load(path);
        return path;
    }
    // play() alone leaves the session in Starting. started() is the engine's report that the song
    // runs, and only then does the state become Playing, so the two calls must come in this order.
    void startPlaying() {
        session_.play();
        session_.started();
        engine_.playing = true;
    }
};

TEST_F(SongSessionTest, LoadMakesAWorkingCopyAndReadsTheWordsAndTheTempo) {
    const std::string path = loadSong();
    ASSERT_TRUE(st().SongLoaded);
    EXPECT_EQ(st().SongPath, path);
    EXPECT_NE(st().WorkingMidiPath, path) << "the song plays from its working copy";
    EXPECT_TRUE(fs::fileExists(st().WorkingMidiPath));
    EXPECT_TRUE(st().WorkingCopyPresent);
    ASSERT_NE(st().LyricList, nullptr);
    EXPECT_EQ(view_.lyrics, st().LyricList);
    // FileTempo holds the song's own tempo and Tempo the one in use. They are equal after a load
    // and part when the singer moves the control.
    EXPECT_EQ(st().FileTempo, 100);
    EXPECT_EQ(st().Tempo, 100);
    EXPECT_EQ(view_.songTempo, 100);
    EXPECT_EQ(st().SongDivision, 96);
    EXPECT_EQ(view_.title, path);
    EXPECT_EQ(view_.recentFiles.back(), path);
    EXPECT_FALSE(st().SongChanged);
    EXPECT_TRUE(prompts_.texts.empty());
}

TEST_F(SongSessionTest, LoadWithoutATemporaryFileLoadsNothing) {
    struct Case {
        bool ending;
        std::vector<std::string> texts;
    } cases[] = {{false, {"Cannot Create File ."}}, {true, {}}};
    for (const Case& c : cases) {
        prompts_.texts.clear();
        // With no temporary file there is no place for the working copy, so the load must give up
        // before anything counts as loaded.
        prompts_.noTempFiles = true;
        prompts_.ending = c.ending;
        loadSong();
        EXPECT_FALSE(st().SongLoaded) << c.ending;
        EXPECT_EQ(prompts_.texts, c.texts) << "a program that is ending asks nothing";
    }
}

TEST_F(SongSessionTest, ASongControlMarksTheSongChangedWhenItLeavesTheSongsOwnValue) {
    struct Case {
        const char* control;
        int value;
        bool changed;
    } cases[] = {{"tempo", 100, false}, {"tempo", 120, true},   {"key", 0, false},
                 {"key", -3, true},     {"volume", 100, false}, {"volume", 80, true}};
    for (const Case& c : cases) {
        // The case before may have left a changed song, and closing it asks a question. No lets
        // the close go through, and the answers are then emptied so that none is left over for a
        // later question.
        prompts_.answers = {IDNO};
        session_.close();
        prompts_.answers.clear();
        // The pass without a song comes first, while the close above still holds; the load in the
        // second pass would spoil it.
        for (const bool withSong : {false, true}) {
            // The master volume is the program's, not the song's: it starts each pass at 100.
            session_.setMasterVolume(100);
            // The load follows the volume reset, so 100 is the value the song starts with: setting
            // 100 again is no change, setting 80 is one.
            if (withSong) loadSong();
            const std::string control = c.control;
            if (control == "tempo") session_.setTempo(c.value);
            if (control == "key") session_.setKey(c.value);
            if (control == "volume") session_.setMasterVolume(c.value);
            // Tempo 120 with a song loaded differs from its 100 and marks it changed; the same
            // call without a song marks nothing, as there is nothing to save.
            EXPECT_EQ(st().SongChanged, withSong && c.changed)
                << c.control << " " << c.value << " " << withSong;
            // Back to the song's own value: the change stays until it is saved or refused.
            session_.setTempo(st().FileTempo);
            session_.setKey(0);
            EXPECT_EQ(st().SongChanged, withSong && c.changed);
        }
    }
}

TEST_F(SongSessionTest, TheEngineGetsTheSongControlsOnlyWhileTheSongPlays) {
    loadSong();
    session_.setTempo(150);
    session_.setKey(2);
    session_.setMasterVolume(150);
    // Before Play the three controls are only kept in the session's state; play() hands over the
    // key and the tempo.
    EXPECT_TRUE(engine_.calls.empty());
    session_.play();
    EXPECT_EQ(engine_.playedSong, st().WorkingMidiPath);
    EXPECT_EQ(engine_.playedKey, 2);
    // The engine takes the tempo as a ratio to the song's own: 150 / 100 = 1.5.
    EXPECT_DOUBLE_EQ(engine_.playedTempo, 1.5);
    EXPECT_EQ(engine_.firstVolume, 60) << "every channel starts at level 0";
    EXPECT_TRUE(st().Starting);
    EXPECT_FALSE(st().Playing);
    session_.started();
    EXPECT_TRUE(st().Playing);
    EXPECT_FALSE(st().Starting);
    EXPECT_TRUE(view_.playerTimer);
    // The engine starts a song at its own values: the singer's follow the start.
    EXPECT_DOUBLE_EQ(engine_.tempo, 1.5);
    EXPECT_EQ(engine_.transposition, 2);
    EXPECT_EQ(engine_.firstVolume, 100) << "master volume 150: 60 + 64, limited to 100";
    session_.setTempo(50);
    // While the song plays a new tempo goes straight to the engine, again as a ratio: 50 / 100 =
    // 0.5.
    EXPECT_DOUBLE_EQ(engine_.tempo, 0.5);
}

TEST_F(SongSessionTest, AFailedPlayEndsStoppedAndSaysWhyOnce) {
    struct Case {
        ZEL_RESULT result;
        std::vector<std::string> texts;
    } cases[] = {{ZEL_FAILED, {"Could not initialize playback."}},
                 // The engine has shown its own box about the missing output.
                 {ZEL_NO_OUTPUT, {}}};
    // One load serves both cases, so the second also shows that a failed Play leaves the song
    // ready for another try.
    loadSong();
    for (const Case& c : cases) {
        prompts_.texts.clear();
        engine_.playResult = c.result;
        session_.play();
        EXPECT_EQ(prompts_.texts, c.texts) << c.result;
        EXPECT_FALSE(st().Starting);
        EXPECT_FALSE(st().Playing);
        EXPECT_EQ(view_.busy, 0) << "the busy notice is hidden";
        EXPECT_FALSE(st().FirstPlayDone);
    }
}

TEST_F(SongSessionTest, ThePollShowsWhereTheSongIsAndEndsIt) {
    loadSong();
    startPlaying();
    engine_.minutes = 1;
    engine_.seconds = 7;
    engine_.percent = 42;
    engine_.musicTime = 1536;  // two quarter notes at 768 each
    session_.poll(false);
    ASSERT_EQ(view_.positions.size(), 1u);
    // The engine's 1536 is turned into the song's own ticks: 1536 / 768 = 2 quarter notes, and 2 *
    // 96 = 192.
    EXPECT_EQ(view_.positions[0], (BarReadout{192, 0, 2, 0}));
    EXPECT_EQ(st().LastLyricTick, 192);
    EXPECT_EQ(view_.progress, 42);
    EXPECT_EQ(view_.minutes, 1);
    EXPECT_EQ(view_.seconds, 7);

    // A held knob or a reposition under way keeps the slider and the clock where they are; the same
    // tick is not handed to the lyrics again.
    engine_.percent = 50;
    engine_.seconds = 9;
    session_.poll(true);
    EXPECT_EQ(view_.progress, 42);
    EXPECT_EQ(view_.seconds, 7);
    EXPECT_EQ(view_.positions.size(), 1u);

    engine_.timeResult = ZEL_FAILED;
    // Earlier steps may have rewound the view too, so the count is taken here and the end must add
    // exactly one.
    const int rewound = view_.rewound;
    session_.poll(false);
    EXPECT_FALSE(st().Playing) << "the engine's time is gone: the song has ended";
    EXPECT_EQ(engine_.calls.back(), "stop");
    EXPECT_EQ(view_.rewound, rewound + 1);
}

TEST_F(SongSessionTest, PauseAndRepositions) {
    loadSong();
    startPlaying();
    engine_.songLength = 1000;
    session_.seek(50);
    // The slider gives a percentage and the engine wants a position: 50 percent of a length of
    // 1000 is 500.
    EXPECT_EQ(engine_.repeatPosition, 500);
    EXPECT_TRUE(st().Seeking);
    session_.started();  // the reposition's own start
    EXPECT_FALSE(st().Seeking);
    EXPECT_TRUE(st().Playing);

    engine_.seekResult = ZEL_FAILED;
    session_.skip(true);
    EXPECT_FALSE(st().Seeking) << "a refused forward leaves the song where it was";
    EXPECT_FALSE(st().TransportBusy);

    // Pausing takes two steps, like starting: pause() asks the engine, and enginePaused() is its
    // report that moves the state from Playing to Paused.
    session_.pause();
    EXPECT_EQ(engine_.calls.back(), "pause");
    session_.enginePaused();
    EXPECT_TRUE(st().Paused);
    EXPECT_FALSE(st().Playing);
    // Emptied so that any call made by the skip or the seek would show.
    engine_.calls.clear();
    session_.skip(false);
    session_.seek(10);
    EXPECT_TRUE(engine_.calls.empty()) << "a paused song is not moved";

    session_.stop();
    // A paused song needs its pause reset before the stop; the whole list is compared, so the
    // order counts.
    EXPECT_EQ(engine_.calls, (std::vector<std::string>{"resetPaused", "stop"}));
    EXPECT_FALSE(st().Paused);
    EXPECT_FALSE(view_.playerTimer);
}

TEST_F(SongSessionTest, CloseAsksAboutChangesAndForgetsTheSong) {
    const std::string path = loadSong();
    // Kept now because closing forgets the path, and the test must still look for the deleted
    // file.
    const std::string copy = st().WorkingMidiPath;
    session_.setTempo(130);
    session_.setKey(5);
    startPlaying();
    // close() stops the song first and asks afterwards. Cancel therefore returns false with the
    // song loaded and still changed, but no longer playing, and the next close() asks again.
    prompts_.answers = {IDCANCEL};
    EXPECT_FALSE(session_.close());
    EXPECT_EQ(prompts_.texts,
              std::vector<std::string>{"The file " + path + "  has changed. Do you want to save it ?"});
    EXPECT_TRUE(st().SongLoaded) << "Cancel keeps the song";
    EXPECT_FALSE(st().Playing) << "the song was stopped before the question";

    prompts_.answers = {IDNO};
    EXPECT_TRUE(session_.close());
    EXPECT_FALSE(st().SongLoaded);
    EXPECT_FALSE(st().SongChanged);
    EXPECT_EQ(st().LyricList, nullptr);
    EXPECT_EQ(view_.lyrics, nullptr);
    EXPECT_TRUE(st().WordsClosed);
    EXPECT_FALSE(fs::fileExists(copy)) << "the working copy is deleted";
    // 120 is the tempo without a song: neither the 130 that was set nor the closed song's 100.
    EXPECT_EQ(st().Tempo, 120);
    EXPECT_EQ(st().KeyShift, 0);
    EXPECT_EQ(view_.key, 0);
    EXPECT_EQ(view_.title, "");
    EXPECT_EQ(song::OpeningTempo(song::ReadTempoMap(path).value()), 100) << "No writes nothing";
}

TEST_F(SongSessionTest, SaveWritesTheChangesAndReopensTheSongAsSaved) {
    const std::string path = loadSong();
    session_.setTempo(120);
    session_.saveCommand();
    EXPECT_TRUE(prompts_.texts.empty());
    // Read back from the file itself, so this proves the write and not just the session's state.
    EXPECT_EQ(song::OpeningTempo(song::ReadTempoMap(path).value()), 120);
    ASSERT_TRUE(st().SongLoaded);
    EXPECT_EQ(st().SongPath, path);
    EXPECT_FALSE(st().SongChanged);
    EXPECT_EQ(st().FileTempo, 120) << "the saved tempo is now the song's own";
}

TEST_F(SongSessionTest, SaveLeavesAReadOnlySongAsItIs) {
    const std::string path = loadSong();
    session_.setTempo(120);
    // Mode 0444 takes the write permission from everyone. The rest of the test means nothing if
    // this fails, hence the assertion.
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    session_.saveCommand();
    EXPECT_EQ(prompts_.texts, std::vector<std::string>{path + " This file exists with read only attribute, "
                                                              "please Save As with a different file name."});
    // The refused save keeps the change pending, so the singer can still save it under another
    // name.
    EXPECT_TRUE(st().SongChanged);
    EXPECT_EQ(song::OpeningTempo(song::ReadTempoMap(path).value()), 100);
}

TEST_F(SongSessionTest, TheDiskCheckFollowsTheWorkingCopy) {
    loadSong();
    session_.checkFiles();
    EXPECT_TRUE(st().WorkingCopyPresent);
    EXPECT_TRUE(st().DiskChecked);
    // Deleted behind the session's back: WorkingCopyPresent is brought up to date by the next
    // checkFiles().
    fs::removeFile(st().WorkingMidiPath);
    session_.checkFiles();
    EXPECT_FALSE(st().WorkingCopyPresent);
    prompts_.answers = {IDYES};
    EXPECT_TRUE(session_.newSong());
    EXPECT_FALSE(st().DiskChecked) << "New takes the tempo back until the next check";
}

TEST_F(SongSessionTest, TheRecordingSourceBeforeOursIsPutBackAtTheEnd) {
    // Sources are numbered from 0: "Stereo Mix" (2) is selected at first and the microphone is 1.
    // Saving the source again on the second take would store 1 and lose the 2 to be restored.
    mixer_.sources = {"Line In", "Microphone", "Stereo Mix"};
    mixer_.selected = 2;
    mixer_.microphone = 1;
    session_.takeRecordingSource();
    EXPECT_EQ(st().SavedInputSource, 2);
    EXPECT_EQ(mixer_.selected, 1) << "the microphone records";
    // Taken again (a later start-up step): the first source seen stays the one to put back.
    session_.takeRecordingSource();
    EXPECT_EQ(st().SavedInputSource, 2);
    session_.restoreRecordingSource();
    EXPECT_EQ(mixer_.selected, 2);
    EXPECT_TRUE(mixer_.released);

    // Without a microphone (-1) or a mixer (-2) nothing is selected.
    for (const int none : {-1, -2}) {
        // The takes and the restore above may have recorded selections, so the list is emptied
        // before checking that none is added.
        mixer_.selections.clear();
        mixer_.microphone = none;
        session_.selectMicrophone();
        EXPECT_TRUE(mixer_.selections.empty()) << none;
    }
}

}  // namespace
}  // namespace lyrovia::gui

namespace lyrovia::gui {
namespace {

TEST_F(SongSessionTest, TheWordsAreShownInUtf8ReadInTheChosenEncoding) {
    // "Мир" (peace) in Windows-1251, split inside no character but not UTF-8.
    const std::string cp1251 = "\xCC\xE8\xF0";
    // The three bytes are split 2 + 1 over two lyric events, so each case expects two syllables.
    const Bytes song =
        smf({track({tempo(0, 600000), endOfTrack()}),
             track({lyric(0, cp1251.substr(0, 2)), lyric(96, cp1251.substr(2)), endOfTrack()})},
            96);
    struct Case {
        const char* setting;
        std::vector<std::string> shown;
    } cases[] = {
        {"WINDOWS-1251", {"\xD0\x9C\xD0\xB8", "\xD1\x80"}},  // Ми, р
        {"KOI8-R", {"\xD0\xBB\xD0\xA5", "\xD0\x9F"}},        // the same bytes read as KOI8-R
    };
    for (const Case& c : cases) {
        // Set before the open, because the words are converted to UTF-8 while the song loads.
        st().LyricEncoding = c.setting;
        session_.open(folder_.write(std::string(c.setting) + ".mid", song));
        ASSERT_NE(view_.lyrics, nullptr) << c.setting;
        std::vector<std::string> shown;
        // The words form a linked list that ends at a null next, one node for each syllable.
        for (const song::TlyricList* n = view_.lyrics; n; n = n->next)
            shown.push_back(n->text);
        // The setting alone decides how the bytes are read: under KOI8-R the same three become
        // other letters, with no error and no guess at the right encoding.
        EXPECT_EQ(shown, c.shown) << c.setting;
    }
}

}  // namespace
}  // namespace lyrovia::gui
