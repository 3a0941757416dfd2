// The player window end to end: start-up checks, opening songs, the transport on the real engine (virtual
// audio device) with the lyrics following the song, the recent files and the hand-off from a second copy.
#include "app/main_window/quillon.h"
#include "app/services/busy_notice.h"
#include "app/services/engine_library.h"
#include "app/services/lyric_font_steps.h"
#include "app/services/program_entry.h"
#include "app/services/prompt_service.h"
#include "app/services/recent_files.h"
#include "app/session/bar_readout.h"
#include "app/tests/gui_test_support.h"
#include "app/tests/player_window_fixture.h"
#include "platform/fs/fs.h"
#include "platform/instance/single_instance.h"
#include "platform/messages/message_box.h"
#include "platform/tests/support/scripted_presenter.h"

#include <QAction>
#include <QApplication>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <optional>

namespace lyrovia::gui {
namespace {

using testing::kProgramDir;
using testing::pause;
using testing::waitFor;
using PlayerTest = testing::PlayerWindowTest;
// The longer song for tests that need time to pause, seek or rewind. The engine works on its own
// time, so the tests wait for the window's state instead of assuming that a click has already
// taken effect.
const std::string& kDemo = testing::kDemoSong;

// A format-0 song half a second long: one note with one lyric syllable.
std::string writeShortSong(const QString& folder) {
    // The header gives 96 ticks to the beat and the track is 18 bytes long. The lyric and the
    // note-on stand at tick 0 and the note-off 0x60 = 96 ticks later, which is one beat. With no
    // tempo event MIDI's default of 120 beats a minute holds, hence half a second. Any change to
    // the events must also change the track length.
    const unsigned char bytes[] = {'M',  'T',  'h',  'd',  0,    0,    0,    6,    0,    0,
                                   0,    1,    0,    96,   'M',  'T',  'r',  'k',  0,    0,
                                   0,    18,   0x00, 0xFF, 0x05, 0x02, 'L',  'a',  0x00, 0x90,
                                   0x3C, 0x64, 0x60, 0x80, 0x3C, 0x00, 0x00, 0xFF, 0x2F, 0x00};
    const std::string path = (folder + "/short.mid").toStdString();
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before its path is handed out.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes), sizeof bytes);
    return path;
}

// The partial library can be loaded but lacks most of the functions the program looks up, which
// must read as corrupt; an empty folder must read as missing.
TEST_F(PlayerTest, StartUpNamesAMissingEngineAndACorruptOneApart) {
    QTemporaryDir empty;
    struct Case {
        std::string folder;
        bool starts;
        std::string message;
    } cases[] = {
        {empty.path().toStdString() + "/", false, "ERROR : ZELDMUS32.DLL is missing"},
        {PARTIAL_ENGINE_DIR, false, "ERROR : ZELDMUS32.DLL could not be loaded, It may be corrupt!"},
        {kProgramDir, true, ""},
    };
    for (const Case& c : cases) {
        messages::ScriptedPresenter boxes;
        EXPECT_EQ(checkSoundAndEngine(c.folder), c.starts) << c.folder;
        if (c.message.empty()) {
            EXPECT_TRUE(boxes.texts().empty()) << c.folder;
        } else {
            ASSERT_EQ(boxes.shown().size(), 1u) << c.folder;
            EXPECT_EQ(boxes.shown()[0].text, c.message);
            EXPECT_EQ(boxes.shown()[0].caption, kCaption);
            // Only the icon bits are compared; the button bits are left open.
            EXPECT_EQ(boxes.shown()[0].flags & messages::MB_ICONMASK, messages::MB_ICONERROR);
        }
        // The library is let go after each case so that the next folder is really searched, not
        // answered from the one before.
        UnloadEngineLibrary();
    }
}

TEST_F(PlayerTest, WithoutAnEngineInstancePlayReportsItAndLeavesTheSongStopped) {
    ASSERT_TRUE(LoadEngineLibrary(kProgramDir));
    // Replaced after the library is loaded, which fills the table, and before the window is built,
    // because its constructor already asks for an engine instance and reports the failure.
    engine().zelInit = [](ZEL_WINDOW) -> ZEL_HANDLE { return nullptr; };
    TQuillon w;
    EXPECT_EQ(boxes_.texts(), std::vector<std::string>{"Failed to initialize midi devices"});
    EXPECT_TRUE(w.engineFailed());
    prompts_.fileAnswers.push_back(kDemo);
    w.Open1Click();
    ASSERT_TRUE(w.state().SongLoaded);
    ASSERT_TRUE(w.ui().PlayButton->ownEnabled());
    // The busy notice stays on top: the box must not open under it.
    std::optional<bool> noticeOverTheBox;
    // Setting a presenter returns the one before it. The wrapper looks for the notice at the
    // moment the box opens, then passes the request on, so boxes_ still records it. It refers to
    // local variables and must be taken out before they go.
    messages::MessageBoxPresenter scripted =
        messages::setMessageBoxPresenter([&](const messages::MessageBoxRequest& r) {
            if (r.text == "Could not initialize playback.") noticeOverTheBox = currentBusyNotice() != nullptr;
            return scripted(r);
        });
    w.PlayButtonClick();
    messages::setMessageBoxPresenter(scripted);
    // The value stays unset if the box never opens, so this fails both for a missing box and for a
    // notice still standing over it.
    EXPECT_EQ(noticeOverTheBox, false);
    EXPECT_EQ(currentBusyNotice(), nullptr);
    // The first text is the start-up failure already checked; playing adds exactly one more.
    ASSERT_EQ(boxes_.texts().size(), 2u);
    EXPECT_EQ(boxes_.texts()[1], "Could not initialize playback.");
    EXPECT_FALSE(w.state().Playing);
    EXPECT_TRUE(w.ui().PlayButton->ownEnabled());
    EXPECT_FALSE(w.ui().StopButton->ownEnabled());
    EXPECT_TRUE(w.ui().Open1->isEnabled());
}

TEST_F(PlayerTest, OpenRefusesOtherTypesAndReportsMissingFiles) {
    auto w = openWindow(kDemo);
    // One click uses both answers: after the refused type the prompt comes back, and the second
    // answer has an accepted type but no file behind it.
    prompts_.fileAnswers = {"/tmp/song.wav", "/nonexistent/song.kar"};
    w->Open1Click();
    EXPECT_EQ(boxes_.texts(), (std::vector<std::string>{"Please Choose A Lyrovia File Type",
                                                        "File not found : /nonexistent/song.kar"}));
    // The song that was open stays open.
    EXPECT_EQ(w->state().SongPath, kDemo);
    EXPECT_EQ(w->windowTitle(), "Lyrovia - twinkle_twinkle.kar");
}

// The bytes are the plain MIDI song under another name, not a RIFF container, so the test covers
// the extension in both cases and the filter, not the unpacking of RIFF data.
TEST_F(PlayerTest, OpenOffersAndOpensRiffMidiSongs) {
    QTemporaryDir songs;
    const std::string shortSong = writeShortSong(songs.path());
    for (const char* name : {"/song.rmi", "/SONG.RMI"}) {
        SCOPED_TRACE(name);
        const std::string rmi = songs.path().toStdString() + name;
        ASSERT_EQ(::rename(shortSong.c_str(), rmi.c_str()), 0);
        auto w = openWindow(rmi);
        EXPECT_TRUE(boxes_.texts().empty());
        EXPECT_EQ(w->state().SongPath, rmi);
        ASSERT_EQ(prompts_.openFilters.size(), 1u);
        // The first entry of the filter offers every kind, in either case.
        const QStringList supported =
            QString::fromStdString(prompts_.openFilters[0]).split('|').value(1).split(';');
        // The filter alternates labels and pattern lists between bars, so field 1 holds the
        // patterns of the first entry.
        for (const char* pattern :
             {"*.rmi", "*.RMI", "*.kar", "*.KAR", "*.mid", "*.MID", "*.pfc", "*.PFC", "*.mp3", "*.MP3"})
            EXPECT_TRUE(supported.contains(pattern)) << pattern;
        // The next pass renames the same short song again, so it must be back under its first
        // name.
        ASSERT_EQ(::rename(rmi.c_str(), shortSong.c_str()), 0);
        // Cleared so that the count of one prompt holds in the second pass too.
        prompts_.openFilters.clear();
    }
}

TEST_F(PlayerTest, PlayMovesTheLyricsPauseHoldsThemAndStopResets) {
    auto w = openWindow(kDemo);
    EXPECT_EQ(w->ui().FileStatusDisplay->fileLoaded(), TFileLoadedType::midiKaraoke);
    w->PlayButtonClick();
    // Playing alone is not enough: the pause below is only meaningful once the lyrics have moved
    // off tick 0.
    ASSERT_TRUE(waitFor([&] { return w->state().Playing && w->ui().LyricBox1->tickCount() > 0; }));
    EXPECT_FALSE(w->ui().PlayButton->ownEnabled());
    EXPECT_TRUE(w->ui().StopButton->ownEnabled());
    EXPECT_FALSE(w->ui().Open1->isEnabled());
    // Past the engine's own start notice, which a pause must not race.
    pause(300);

    w->PauseButtonClick();
    ASSERT_TRUE(waitFor([&] { return !w->state().Playing && w->state().Paused; }));
    const int held = w->ui().LyricBox1->tickCount();
    pause(300);
    // An equal tick after 300 ms shows that neither the timer nor a late engine report moves the
    // lyrics during a pause.
    EXPECT_EQ(w->ui().LyricBox1->tickCount(), held);
    EXPECT_TRUE(w->ui().PlayButton->ownEnabled());

    w->PlayButtonClick();
    ASSERT_TRUE(waitFor([&] { return w->state().Playing && w->ui().LyricBox1->tickCount() > held; }));

    w->StopButtonClick();
    // Unlike the pause, Stop is checked without waiting: state, lyrics and buttons are reset
    // before the click handler returns.
    EXPECT_FALSE(w->state().Playing);
    EXPECT_EQ(w->ui().LyricBox1->tickCount(), 0);
    EXPECT_EQ(w->ui().PlaybackProgress->position(), 0);
    EXPECT_TRUE(w->ui().PlayButton->ownEnabled());
    EXPECT_FALSE(w->ui().StopButton->ownEnabled());
    EXPECT_FALSE(w->ui().PauseButton->ownEnabled());
    EXPECT_TRUE(w->ui().Open1->isEnabled());
    EXPECT_TRUE(boxes_.texts().empty());
}

TEST_F(PlayerTest, AHeldProgressKnobStaysPutAndItsReleaseSeeks) {
    auto w = openWindow(kDemo);
    w->PlayButtonClick();
    ASSERT_TRUE(waitFor([&] { return w->state().Playing; }));
    pause(300);
    TCoolSliderH* slider = w->ui().PlaybackProgress;
    const QPoint middle(slider->width() / 2, slider->height() / 2);
    testing::mouse(slider, QEvent::MouseButtonPress, Qt::LeftButton, middle);
    const int held = slider->position();
    // After about 300 ms of a 42-bar song playback alone would not have come past 30, so the press
    // itself must have carried the knob toward the middle.
    ASSERT_GT(held, 30);
    pause(300);
    EXPECT_EQ(slider->position(), held);
    testing::mouse(slider, QEvent::MouseButtonRelease, Qt::LeftButton, middle);
    // Half of a 42-bar song lies well past bar 15.
    const int division = w->state().SongDivision;
    // The bound is in ticks, as bars times four beats times the division: at 96 ticks to the beat
    // it would be 15 * 4 * 96 = 5760.
    EXPECT_TRUE(waitFor([&] { return w->ui().LyricBox1->tickCount() > 15 * 4 * division; }));
    EXPECT_TRUE(waitFor([&] { return std::abs(slider->position() - held) <= 3; }));
    w->StopButtonClick();
}

TEST_F(PlayerTest, TheEndOfTheSongPutsTheControlsBack) {
    QTemporaryDir songs;
    auto w = openWindow(writeShortSong(songs.path()));
    w->PlayButtonClick();
    // The start must be seen first, or the wait for the end would succeed at once on a song that
    // has not begun.
    ASSERT_TRUE(waitFor([&] { return w->state().Playing; }));
    ASSERT_TRUE(waitFor([&] { return !w->state().Playing; }));
    EXPECT_TRUE(w->ui().PlayButton->ownEnabled());
    EXPECT_TRUE(w->ui().PlayMenuItem->isEnabled());
    EXPECT_FALSE(w->ui().StopButton->ownEnabled());
    EXPECT_FALSE(w->ui().RewindButton->ownEnabled());
    EXPECT_TRUE(w->ui().Open1->isEnabled());
    EXPECT_TRUE(w->ui().OpenButton->ownEnabled());
    EXPECT_EQ(w->ui().PlaybackProgress->position(), 0);
    EXPECT_EQ(w->ui().LyricBox1->tickCount(), 0);
    // And it plays again.
    w->PlayButtonClick();
    EXPECT_TRUE(waitFor([&] { return w->state().Playing; }));
}

TEST_F(PlayerTest, ClosingWhileASongPlaysAsksFirst) {
    auto w = openWindow(kDemo);
    w->PlayButtonClick();
    ASSERT_TRUE(waitFor([&] { return w->state().Playing; }));
    // The answer is queued before the close, which asks its question and returns only when it is
    // answered.
    boxes_.answerNext(messages::IDNO);
    EXPECT_FALSE(w->close());
    ASSERT_EQ(boxes_.texts(), std::vector<std::string>{"Are you sure, you want to quit ?"});
    EXPECT_EQ(boxes_.shown()[0].flags, messages::MB_YESNO | messages::MB_ICONQUESTION);
    EXPECT_TRUE(w->state().Playing);
    boxes_.answerNext(messages::IDYES);
    EXPECT_TRUE(w->close());
    EXPECT_FALSE(w->state().Playing);
}

// A size between two steps first counts as the next larger one: 13 goes to 16 or 12, just as 14
// would. By the same rule 7 counts as 8, so it goes up to 9 and down no further than 8. Above the
// last step there is nothing to count as, and 80 stays 80 both ways.
TEST(LyricFontSteps, StepWithinTheTableAndStopAtItsEnds) {
    struct Case {
        int size, up, down;
    } cases[] = {{8, 9, 8}, {13, 16, 12}, {16, 18, 14}, {72, 72, 48}, {7, 9, 8}, {80, 80, 80}};
    for (const Case& c : cases) {
        EXPECT_EQ(stepLyricFont(c.size, true), c.up) << c.size;
        EXPECT_EQ(stepLyricFont(c.size, false), c.down) << c.size;
    }
}

// The list has five places and empty strings fill the unused ones. A new name pushes the last one
// out; a name already listed moves to the front and only those before it shift, so opening c turns
// a b c d e into c a b d e. An empty name changes nothing.
TEST(RecentFiles, NewestFirstWithoutDuplicates) {
    struct Case {
        RecentFiles before;
        std::string opened;
        RecentFiles after;
    } cases[] = {
        {{"a", "b", "c", "", ""}, "d", {"d", "a", "b", "c", ""}},
        {{"a", "b", "c", "d", "e"}, "f", {"f", "a", "b", "c", "d"}},
        // Names differ by case on this system: B is another file than b.
        {{"a", "b", "c", "d", "e"}, "B", {"B", "a", "b", "c", "d"}},
        {{"a", "b", "c", "d", "e"}, "c", {"c", "a", "b", "d", "e"}},
        {{"a", "b", "c", "d", "e"}, "e", {"e", "a", "b", "c", "d"}},
        {{"a", "b", "", "", ""}, "", {"a", "b", "", "", ""}},
    };
    for (auto& c : cases) {
        RecentFiles list = c.before;
        promoteRecentFile(list, c.opened);
        EXPECT_EQ(list, c.after) << c.opened;
    }
}

TEST_F(PlayerTest, OpenedFilesLeadTheRecentListAndReopenFromIt) {
    QTemporaryDir songs;
    const std::string shortSong = writeShortSong(songs.path());
    auto w = openWindow(kDemo);
    prompts_.fileAnswers.push_back(shortSong);
    w->Open1Click();
    const RecentFiles stored = readRecentFiles(settingsIniPath());
    EXPECT_EQ(stored[0], shortSong);
    EXPECT_EQ(stored[1], kDemo);
    // Entries count from 0 but their labels count from 1, so entry 1 is labelled 2. The ampersand
    // marks the key that picks it in the menu.
    EXPECT_TRUE(w->ui().MRU[1]->isVisible());
    EXPECT_FALSE(w->ui().MRU[2]->isVisible());
    EXPECT_EQ(w->ui().MRU[1]->text().toStdString(), "&2 " + kDemo);

    // Entry 1 is the demo, which moves to the front and pushes the short song to entry 1. The
    // second click on the same entry below therefore asks for the short song, by then deleted.
    w->MRU0Click(1);
    EXPECT_EQ(w->state().SongPath, kDemo);
    EXPECT_EQ(readRecentFiles(settingsIniPath())[0], kDemo);

    fs::removeFile(shortSong);
    w->MRU0Click(1);
    EXPECT_EQ(boxes_.texts(), std::vector<std::string>{"File: " + shortSong + " does not exist"});
    EXPECT_EQ(w->state().SongPath, kDemo);
    // The song that is loaded stays as it was, and can still be saved.
    EXPECT_TRUE(w->ui().Save1->isEnabled());
    EXPECT_TRUE(w->ui().SaveAs1->isEnabled());
}

TEST_F(PlayerTest, ASecondCopyHandsItsFileToTheFirst) {
    auto w = openWindow(kDemo);
    // The listener needs the window's handle, so it is made after the window and, as a later
    // local, destroyed before it.
    instance::InstanceListener listener(instance::kMainWindowClass, w->handle());
    ASSERT_TRUE(listener.listening());
    QTemporaryDir songs;
    const std::string shortSong = writeShortSong(songs.path());
    ASSERT_TRUE(instance::handToFirstInstance(instance::kMainWindowClass, shortSong));
    // The hand-off only has to be accepted; the song opens once the first window gets to the
    // message, hence the wait.
    EXPECT_TRUE(waitFor([&] { return w->state().SongPath == shortSong; }));
    EXPECT_TRUE(boxes_.texts().empty());
}

// Music time counts 768 to the beat, so ticks are musicTime * division / 768, rounded down, and
// then split by four beats to the bar. For 30725 at 480 that is 19203 ticks; a bar has 1920, which
// leaves bar 10, beat 0, tick 3. A negative time, a division of 0 or less, or a result beyond 32
// bits gives no readout: 2147483647 at 960 would be 2684354558 ticks.
TEST(BarReadout, FourBeatsToTheBarInTheSongsOwnTicks) {
    struct Case {
        std::int32_t musicTime, division;
        std::optional<BarReadout> expected;
    } cases[] = {
        {1536, 96, BarReadout{192, 0, 2, 0}},
        {0, 96, BarReadout{0, 0, 0, 0}},
        {1535, 96, BarReadout{191, 0, 1, 95}},
        {3072, 96, BarReadout{384, 1, 0, 0}},
        {30725, 480, BarReadout{19203, 10, 0, 3}},
        // Long songs at a fine division need 64 bits on the way.
        {2'000'000'000, 480, BarReadout{1'250'000'000, 651'041, 2, 320}},
        {100, 0, std::nullopt},
        {100, -96, std::nullopt},
        {-8, 96, std::nullopt},
        {2'147'483'647, 960, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(barReadout(c.musicTime, c.division), c.expected) << c.musicTime << " / " << c.division;
}

// Engine calls made while a transport click is being handled, as if the engine let the user click again.
TQuillon* gWindow = nullptr;
// Counters and saved functions are globals because the replacements go into plain function
// pointers, and a lambda that captures anything cannot become one.
int gRewinds = 0, gForwards = 0;
decltype(&::zelRewind) gRealRewind = nullptr;
decltype(&::zelFastForward) gRealForward = nullptr;
decltype(&::zelGetProgress) gRealProgress = nullptr;

TEST_F(PlayerTest, ASecondRewindOrForwardWhileTheFirstIsHandledIsIgnored) {
    auto w = openWindow(kDemo);
    w->PlayButtonClick();
    ASSERT_TRUE(waitFor([&] { return w->state().Playing; }));
    pause(300);
    // The song is moved to its middle so that there is room both to go back and to go forward.
    w->ui().PlaybackProgress->setPosition(50);
    w->PlaybackProgressChange();
    ASSERT_TRUE(waitFor([&] { return !w->state().Seeking; }));
    pause(300);

    gWindow = w.get();
    // The counters outlive a test, so they start from 0 here.
    gRewinds = gForwards = 0;
    gRealRewind = engine().zelRewind;
    gRealForward = engine().zelFastForward;
    engine().zelRewind = [](ZEL_HANDLE h, std::int32_t percent) {
        // Only the outer call clicks again, so a missing guard shows as a count, not as endless recursion.
        if (++gRewinds == 1) {
            EXPECT_TRUE(gWindow->state().TransportBusy);
            testing::click(gWindow->ui().RewindButton);
            testing::click(gWindow->ui().FForwardButton);
        }
        // The call still reaches the real engine; without it the start notice that ends the seek
        // would not come and the waits below would run out.
        return gRealRewind(h, percent);
    };
    engine().zelFastForward = [](ZEL_HANDLE h, std::int32_t percent) {
        // The inner click is a rewind this time, so the guard is also shown to work across the two
        // buttons.
        if (++gForwards == 1) testing::click(gWindow->ui().RewindButton);
        return gRealForward(h, percent);
    };
    testing::click(w->ui().RewindButton);
    // Two states with different lengths: TransportBusy covers only the handling of the click and
    // is over when it returns, while Seeking lasts until the engine has taken up its new place.
    EXPECT_TRUE(w->state().Seeking);
    EXPECT_EQ(gRewinds, 1);
    EXPECT_EQ(gForwards, 0);
    EXPECT_FALSE(w->state().TransportBusy);
    ASSERT_TRUE(waitFor([&] { return !w->state().Seeking; }));
    pause(300);
    testing::click(w->ui().FForwardButton);
    EXPECT_TRUE(w->state().Seeking);
    // Still 1 from the first half: the rewind clicked inside the forward call did not reach the
    // engine.
    EXPECT_EQ(gRewinds, 1);
    EXPECT_EQ(gForwards, 1);
    EXPECT_FALSE(w->state().TransportBusy);
    ASSERT_TRUE(waitFor([&] { return !w->state().Seeking; }));
    // The real functions go back into the table before the stop, so nothing later runs through the
    // counting ones.
    engine().zelRewind = gRealRewind;
    engine().zelFastForward = gRealForward;
    w->StopButtonClick();
}

TEST_F(PlayerTest, ARefusedRewindOrForwardLeavesTheLyricsWhereTheSongIs) {
    auto w = openWindow(kDemo);
    w->PlayButtonClick();
    // The button must be enabled too, or the click would do nothing and the test would pass
    // without a refusal.
    ASSERT_TRUE(waitFor([&] { return w->state().Playing && w->ui().FForwardButton->ownEnabled(); }));
    // The lyrics stay where the test puts them: on the last line, as near the end of the song.
    w->ZELTimer.stop();
    // A tick far beyond the song puts the box on its last line.
    w->ui().LyricBox1->setTickCount(1 << 30);
    const int line = w->ui().LyricBox1->layout().currentLine();
    ASSERT_GT(line, 0);
    gRealRewind = engine().zelRewind;
    gRealForward = engine().zelFastForward;
    engine().zelRewind = [](ZEL_HANDLE, std::int32_t) -> ZEL_RESULT { return ZEL_FAILED; };
    engine().zelFastForward = [](ZEL_HANDLE, std::int32_t) -> ZEL_RESULT { return ZEL_FAILED; };
    for (TSimpleBmpButton* b : {w->ui().RewindButton, w->ui().FForwardButton}) {
        testing::click(b);
        EXPECT_EQ(w->ui().LyricBox1->layout().currentLine(), line);
        EXPECT_FALSE(w->state().Seeking);
        EXPECT_FALSE(w->state().TransportBusy);
    }
    engine().zelRewind = gRealRewind;
    engine().zelFastForward = gRealForward;
    w->StopButtonClick();
}

TEST_F(PlayerTest, TwoRewindsInARowEachGoBackATenthAndTheSliderNeverJumpsBack) {
    auto w = openWindow(kDemo);
    w->PlayButtonClick();
    ASSERT_TRUE(waitFor([&] { return w->state().Playing; }));
    pause(300);
    // Starting at 60 leaves room for two steps of ten.
    w->ui().PlaybackProgress->setPosition(60);
    w->PlaybackProgressChange();
    ASSERT_TRUE(waitFor([&] { return !w->state().Seeking && w->ui().PlaybackProgress->position() >= 60; }));
    pause(300);

    // Until its start notice an engine that is repositioning may still report where it was.
    gWindow = w.get();
    gRealProgress = engine().zelGetProgress;
    // Reports 99 for as long as the window is seeking and the true value otherwise, so a window
    // that believes reports during a seek shows a jump in the slider.
    engine().zelGetProgress = [](ZEL_HANDLE h, std::int32_t* percent) {
        const ZEL_RESULT r = gRealProgress(h, percent);
        if (gWindow->state().Seeking) *percent = 99;
        return r;
    };
    for (int click = 1; click <= 2; ++click) {
        SCOPED_TRACE(click);
        // Read anew for each click, since the song plays on and the second rewind starts from
        // wherever the first one led.
        const int before = w->ui().PlaybackProgress->position();
        testing::click(w->ui().RewindButton);
        EXPECT_TRUE(w->state().Seeking);
        int highest = before;
        ASSERT_TRUE(waitFor([&] {
            // Sampled on every poll of the wait, so a jump that is gone again by the end is still
            // caught.
            highest = std::max(highest, w->ui().PlaybackProgress->position());
            return !w->state().Seeking;
        }));
        EXPECT_LE(highest, before);
        EXPECT_TRUE(waitFor([&] {
            // The song plays on during the wait, so two either way are allowed: from 62 the slider
            // may settle between 50 and 54.
            return std::abs(w->ui().PlaybackProgress->position() - (before - 10)) <= 2;
        })) << w->ui().PlaybackProgress->position()
            << " after a rewind from " << before;
        pause(300);
    }
    engine().zelGetProgress = gRealProgress;
    w->StopButtonClick();
}

TEST_F(PlayerTest, TheReadOutsFollowTheSongAndReturnToZeroWhenItStopsOrEnds) {
    QTemporaryDir songs;
    const std::string shortSong = writeShortSong(songs.path());
    for (const std::string& song : {kDemo, shortSong}) {
        SCOPED_TRACE(song);
        auto w = openWindow(song);
        w->PlayButtonClick();
        ASSERT_TRUE(waitFor([&] { return w->state().Playing && w->state().LastLyricTick > 0; }));
        const int division = w->state().SongDivision;
        // Taken right after the wait with no event handling before the comparison, so the tick and
        // the bar display belong to the same update.
        const int tick = w->state().LastLyricTick;
        // Puts the tick together again from the display: bar 1, beat 2, tick 5 at 96 to the beat
        // is (1 * 4 + 2) * 96 + 5 = 581.
        EXPECT_EQ((w->ui().BarBox->bar() * 4 + w->ui().BarBox->beat()) * division + w->ui().BarBox->tick(),
                  tick);
        // The demo is stopped by hand once its clock has left 0. The short song lasts only half a
        // second, so it is not asked to show a full one and runs to its own end.
        if (song == kDemo) {
            ASSERT_TRUE(waitFor([&] { return w->ui().MidiTime->seconds() > 0; }));
            pause(300);
            w->StopButtonClick();
        } else {
            ASSERT_TRUE(waitFor([&] { return !w->state().Playing; }));
        }
        EXPECT_EQ(w->ui().MidiTime->minutes() * 60 + w->ui().MidiTime->seconds(), 0);
        // The extra parentheses keep the macro from taking the commas inside the braces as
        // separate arguments.
        EXPECT_EQ((std::array{w->ui().BarBox->bar(), w->ui().BarBox->beat(), w->ui().BarBox->tick()}),
                  (std::array{0, 0, 0}));
    }
}

}  // namespace
}  // namespace lyrovia::gui
