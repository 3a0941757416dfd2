// The services the windows share: the temporary folder and its free-space check, temporary files, the
// capture effect's registration, string-table errors, the busy notice, the About window and the splash
// hold.
#include "app/controls/skin.h"
#include "app/dialogs/about_box.h"
#include "app/preferences/temp_folder.h"
#include "app/services/busy_notice.h"
#include "app/services/capture_registration.h"
#include "app/services/program_folder.h"
#include "app/services/prompt_service.h"
#include "app/services/splash_hold.h"
#include "app/services/string_errors.h"
#include "app/services/temp_files.h"
#include "app/services/temp_space.h"
#include "app/services/termination.h"
#include "app/tests/gui_test_support.h"
#include "app/tests/support/scripted_prompts.h"
#include "platform/fs/fs.h"
#include "platform/fs/write_beside.h"
#include "platform/messages/message_box.h"
#include "platform/registry/registry.h"
#include "platform/tests/support/scripted_presenter.h"
#include "platform/tests/test_env.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QUrl>

#include <gtest/gtest.h>

#include <filesystem>

namespace lyrovia::gui {
namespace {

using messages::IDCANCEL;
using messages::IDRETRY;
using registry::Root;

const std::string kWavetapKey = "CLSID\\{6bb59995-04e6-4615-ac51-f1ed5716e049}\\InprocServer32";

// The fixture's members are destroyed after TearDown has run, so the scratch folder still exists
// while the temporary files in it are deleted.
class ServicesTest : public ::testing::Test {
protected:
    // The reset comes before the test as well as after it, because tests outside this fixture
    // share the process. A termination flag left set would make CreateTempFile return an empty
    // path and EnsureTempSpace return false without asking.
    void SetUp() override {
        resetProgramTermination();
        fs::setFreeSpaceOverride(std::nullopt);
    }
    void TearDown() override {
        resetProgramTermination();
        fs::setFreeSpaceOverride(std::nullopt);
        // Empties the record of files made by this test, so that the next test's clean-up starts
        // with none.
        DeleteTempFiles();
        // The test for the missing capture library points the program folder at its scratch
        // folder, so the real one is put back here for the tests that follow.
        setProgramFolder(LYROVIA_PROGRAM_DIR);
    }
    // A failed ASSERT returns from this helper only: the failure is recorded but the calling test
    // goes on.
    void setTempPath(const std::string& folder) { ASSERT_TRUE(SetTempFolderSetting(folder)); }

    lyrovia::testing::ScratchFolder scratch_;
    ScriptedPrompts prompts_;
};

// The setting may be given with or without its closing slash: GetTempFolder returns exactly one
// either way, so callers can append a file name directly.
TEST_F(ServicesTest, TheTempFolderIsTheSettingWhenSetElseTheSystemOne) {
    struct Case {
        std::string setting, folder;
    } cases[] = {
        {"", fs::tempFolder()},
        {"/srv/karaoke/tmp", "/srv/karaoke/tmp/"},
        {"/srv/karaoke/tmp/", "/srv/karaoke/tmp/"},
    };
    for (const Case& c : cases) {
        setTempPath(c.setting);
        EXPECT_EQ(GetTempFolder(), c.folder) << c.setting;
    }
}

TEST_F(ServicesTest, TheSpaceCheckNeedsTenMinutesOfMonoAndStereoAudio) {
    struct Case {
        std::optional<std::uint64_t> free;
        // The limit itself is enough: 3,875,900 bytes free pass and one byte less fails. An empty
        // optional removes the override, so that case measures the scratch folder's real disk.
        bool passes;
    } cases[] = {{3'875'899, false}, {3'875'900, true}, {0, false}, {std::nullopt, true}};
    setTempPath(scratch_.path());
    for (const Case& c : cases) {
        fs::setFreeSpaceOverride(c.free);
        // For the case without an override the failure text shows the largest 64-bit number,
        // because -1 is converted to an unsigned value.
        EXPECT_EQ(CheckTempSpace(), c.passes) << c.free.value_or(-1);
    }
    // Without the override the check reads the real folder, which has room on this machine.
    fs::setFreeSpaceOverride(std::nullopt);
    EXPECT_TRUE(CheckTempSpace());
}

TEST_F(ServicesTest, RetryChecksAgainUntilThereIsSpace) {
    // 1,000 bytes are below the limit of 3,875,900, so the first check fails and the first
    // question comes up.
    fs::setFreeSpaceOverride(1000);
    std::vector<messages::MessageBoxRequest> asked;
    auto previous = messages::setMessageBoxPresenter([&](const messages::MessageBoxRequest& r) {
        asked.push_back(r);
        // The user frees space after the second question.
        if (asked.size() == 2) fs::setFreeSpaceOverride(10'000'000);
        return int(IDRETRY);
    });
    EXPECT_TRUE(EnsureTempSpace());
    // The presenter refers to the local vector, so the previous one goes back before the first
    // ASSERT, which could leave the test early.
    messages::setMessageBoxPresenter(previous);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(
        asked[0].text,
        "You do not have enough space free for temporary files. It is strongly recommended that you free "
        "enough space on the drive.\r\n\r\nPress retry to try again.\r\n\r\nPress cancel to set a "
        "different directory for temp files.");
    EXPECT_EQ(asked[0].caption, kCaption);
    EXPECT_EQ(asked[0].flags & messages::MB_BUTTONMASK, messages::MB_RETRYCANCEL);
    EXPECT_FALSE(programTerminating());
    // Retry leads back to the check and must not open the folder chooser, which belongs to Cancel.
    EXPECT_TRUE(prompts_.folderTitles.empty());
}

// Cancel ends in the same way whether or not a folder is chosen: EnsureTempSpace returns false and
// the program is marked as ending. The answer decides only which folder is stored for the next
// start.
TEST_F(ServicesTest, CancelOffersAnotherFolderAndEndsTheProgram) {
    const std::string chosen = scratch_.file("elsewhere");
    struct Case {
        // An empty answer stands for a chooser closed without a choice, and the stored folder
        // stays "/before".
        std::string answer, tempPathAfter;
    } cases[] = {{chosen, chosen}, {"", "/before"}};
    for (const Case& c : cases) {
        // The case before this one left the program ending, and in that state EnsureTempSpace
        // would return false without showing a box.
        resetProgramTermination();
        setTempPath("/before");
        fs::setFreeSpaceOverride(10);
        messages::ScriptedPresenter boxes({IDCANCEL});
        prompts_.folderAnswers = {c.answer};
        prompts_.folderTitles.clear();

        EXPECT_FALSE(EnsureTempSpace());
        // The first box is the Retry or Cancel question, the second the notice that follows
        // Cancel.
        ASSERT_EQ(boxes.shown().size(), 2u);
        EXPECT_EQ(boxes.shown()[1].text,
                  "Please change the program temporary folder.\r\n                                   or\r\n"
                  "Free disk space on the existing temporary folder path.");
        EXPECT_EQ(boxes.shown()[1].flags & messages::MB_ICONMASK, messages::MB_ICONINFORMATION);
        EXPECT_EQ(prompts_.folderTitles, std::vector<std::string>{"Please choose a temp folder, Program "
                                                                  "will use this folder to store temporary "
                                                                  "files."});
        // The registry is read directly because the chosen path is stored as given; GetTempFolder
        // would add a closing slash to it.
        EXPECT_EQ(registry::getString(Root::CurrentUser, kPreferencesKey, kTempPathValue), c.tempPathAfter);
        EXPECT_TRUE(programTerminating());
        // An ending program makes no more temporary files and asks nothing more, whatever the space.
        fs::setFreeSpaceOverride(std::nullopt);
        // With the override gone there is room, so the empty path here comes from the termination
        // flag and not from the space check.
        EXPECT_EQ(CreateTempFile("ZL"), "");
        EXPECT_FALSE(EnsureTempSpace());
        EXPECT_EQ(boxes.shown().size(), 2u);
    }
}

TEST_F(ServicesTest, ExitDeletesTheTempFilesThatAreLeftAndPassesOverDeletedOnes) {
    setTempPath(scratch_.path());
    const std::string kept1 = CreateTempFile("ZL");
    const std::string gone = CreateTempFile("tzel");
    // The file to be removed early is made between two others, so a clean-up that stopped at the
    // missing file would leave the third one behind.
    const std::string kept2 = CreateTempFile("Wzel");
    for (const std::string& path : {kept1, gone, kept2}) {
        ASSERT_TRUE(fs::fileExists(path)) << path;
        EXPECT_EQ(fs::folderOf(path), scratch_.path() + "/");
    }
    // Only the first three characters of the prefix reach the file name: "tzel" gives a name that
    // starts with "tze".
    EXPECT_EQ(fs::fileNameOf(gone).substr(0, 3), "tze");
    ASSERT_TRUE(fs::removeFile(gone));
    // Files the program did not make stay.
    const std::string stranger = scratch_.file("stranger.tmp");
    ASSERT_TRUE(fs::writeFileAtomically(stranger, "x"));
    DeleteTempFiles();
    EXPECT_FALSE(fs::fileExists(kept1));
    EXPECT_FALSE(fs::fileExists(kept2));
    EXPECT_TRUE(fs::fileExists(stranger));
    // The record is empty afterwards: a second clean-up touches nothing.
    const std::string again = scratch_.file("ZLagain.tmp");
    ASSERT_TRUE(fs::writeFileAtomically(again, ""));
    DeleteTempFiles();
    EXPECT_TRUE(fs::fileExists(again));
}

TEST_F(ServicesTest, AFileThatCannotBeMadeIsNotRecorded) {
    setTempPath(scratch_.file("no-such-folder"));
    EXPECT_EQ(CreateTempFile("ZL"), "");
    // An empty path alone does not tell a failed creation from an ending program; the flag does,
    // and a missing folder must not set it.
    EXPECT_FALSE(programTerminating());
}

// Registering and unregistering run as a pair, so the test leaves no class behind in the registry.
// Success is silent in both directions.
TEST_F(ServicesTest, CaptureEffectRegistersAndUnregistersItsClasses) {
    messages::ScriptedPresenter boxes;
    EXPECT_TRUE(RegisterCaptureEffect(kCaption));
    EXPECT_TRUE(registry::getString(Root::ClassesRoot, kWavetapKey, "").has_value());
    EXPECT_TRUE(UnregisterCaptureEffect(kCaption));
    // The key itself has to be gone, not merely its value.
    EXPECT_FALSE(registry::keyExists(Root::ClassesRoot, kWavetapKey));
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(ServicesTest, AMissingCaptureLibraryIsReportedWithTheCallersCaption) {
    setProgramFolder(scratch_.path());
    // Both functions have the same signature and report a missing library in the same words, so
    // one loop covers them. The scratch folder used as the program folder holds no library.
    for (auto call : {RegisterCaptureEffect, UnregisterCaptureEffect}) {
        messages::ScriptedPresenter boxes;
        EXPECT_FALSE(call("Some Caption"));
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].text,
                  "Failed to locate Wavetap.dll library, reinstalling the application may fix the problem");
        EXPECT_EQ(boxes.shown()[0].caption, "Some Caption");
        EXPECT_EQ(boxes.shown()[0].flags & messages::MB_ICONMASK, messages::MB_ICONERROR);
    }
    EXPECT_FALSE(registry::keyExists(Root::ClassesRoot, kWavetapKey));
}

// The places are filled in one pass from left to right, and inserted text is not scanned again:
// the argument "50%s %d" comes out unchanged. A place without an argument becomes empty, "%%"
// becomes one percent sign, and an unknown place such as "%x" stays and uses up no argument.
TEST(StringErrors, ArgumentsFillThePlacesAsTextOnly) {
    struct Case {
        std::string text;
        std::vector<std::string> arguments;
        std::string result;
    } cases[] = {
        {"Cannot open %s", {"a.wav"}, "Cannot open a.wav"},
        {"%s of %d", {"3", "7"}, "3 of 7"},
        {"100%% of %s", {"disc"}, "100% of disc"},
        {"%s and %s", {"one"}, "one and "},
        {"%s", {"50%s %d"}, "50%s %d"},
        {"trailing %", {}, "trailing %"},
        {"%x stays", {"a"}, "%x stays"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatStringText(c.text, c.arguments), c.result) << c.text;
}

TEST(StringErrors, ATableTextIsShownAsAnErrorAndAMissingOneNotAtAll) {
    ScriptedPrompts prompts;
    messages::ScriptedPresenter boxes;
    // Number 1 has no text in the table, and the call must return without an empty error box.
    ShowStringError(1);
    EXPECT_TRUE(boxes.shown().empty());
    ShowStringError(7001);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text,
              "Error : No input device found, Please make sure your audio device is connected to the system "
              "and it is working properly.  ");
    EXPECT_EQ(boxes.shown()[0].caption, kCaption);
    EXPECT_EQ(boxes.shown()[0].flags & messages::MB_ICONMASK, messages::MB_ICONERROR);
}

TEST(BusyNotice, OneNoticeAtATimeWithTheDefaultTitle) {
    ShowBusyNotice("", "song.kar");
    // A QPointer turns null when its object is destroyed, which lets the test see below that the
    // second notice deleted the first one before ShowBusyNotice returned.
    QPointer<TFileLoadingForm> first = currentBusyNotice();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->size(), QSize(282, 50));
    EXPECT_TRUE(first->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(first->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(first->TitleLabel->text(), "Loading, Please wait ...");
    EXPECT_EQ(first->MessageLabel->text(), "song.kar");
    EXPECT_TRUE(first->TitleLabel->font().bold());
    EXPECT_TRUE(first->grab().toImage().save(QString(LYROVIA_BINARY_DIR) + "/lyrovia-busy-notice.png"));

    ShowBusyNotice("Starting Save as Wave", "Please wait ...");
    EXPECT_FALSE(first);  // the first one is gone
    ASSERT_TRUE(currentBusyNotice());
    EXPECT_EQ(currentBusyNotice()->TitleLabel->text(), "Starting Save as Wave");
    HideBusyNotice();
    EXPECT_EQ(currentBusyNotice(), nullptr);
    HideBusyNotice();  // nothing shown: nothing happens
}

TEST(AboutWindow, VersionLabel) {
    EXPECT_EQ(versionLabelText(nullptr), "No Version Information Found");
    EXPECT_EQ(versionLabelText(""), "No Version Information Found");
    EXPECT_EQ(versionLabelText("1.2.3"), "Version 1.2.3");
    TAboutQuillon about;
    EXPECT_EQ(about.windowTitle(), "About Lyrovia");
    // The number depends on the build, so only the start of the label is compared.
    EXPECT_TRUE(about.VersionLabel->text().startsWith("Version "));
    EXPECT_EQ(about.OKButton->text(), "OK");
    EXPECT_TRUE(about.OKButton->isDefault());
}

TEST(AboutWindow, AsASplashItIsThePictureAloneAndAfterwardsGetsItsButtons) {
    TAboutQuillon about;
    about.showAsSplash();
    EXPECT_TRUE(about.isVisible());
    EXPECT_TRUE(about.windowFlags() & Qt::FramelessWindowHint);
    // isVisibleTo asks whether the button would show if the window did. After endSplash the window
    // is hidden and isVisible would be false for each button, whatever its own state.
    EXPECT_FALSE(about.OKButton->isVisibleTo(&about));
    EXPECT_FALSE(about.WebButton->isVisibleTo(&about));
    EXPECT_EQ(about.size(), about.Picture->size());
    about.endSplash();
    EXPECT_FALSE(about.isVisible());
    EXPECT_TRUE(about.OKButton->isVisibleTo(&about));
    EXPECT_TRUE(about.WebButton->isVisibleTo(&about));
    // The window ends 12 pixels below the button, so it must have grown from the bare picture's
    // size to make room.
    EXPECT_EQ(about.height(), about.OKButton->y() + about.OKButton->height() + 12);
    EXPECT_GT(about.OKButton->y(), about.Picture->height() - 1);
}

TEST(AboutWindow, ScreenshotOfTheAboutWindow) {
    TAboutQuillon about;
    about.show();
    const QImage shot = about.grab().toImage();
    EXPECT_TRUE(shot.save(QString(LYROVIA_BINARY_DIR) + "/lyrovia-about-window.png"));
    // The picture is painted, not left blank: the accent line under the name is there.
    EXPECT_GT(gui::testing::countPixels(shot, skin::colour::accent, 24, QRect(150, 120, 150, 30)), 100);
}

// Takes the place of the browser: Qt calls the slot by its name for each address with the
// registered scheme. The slot needs the meta-object code, hence the moc include at the end.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    std::vector<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls.push_back(url); }
};

TEST(AboutWindow, TheWebButtonOpensTheSettingsPageAndCloses) {
    lyrovia::testing::ScratchFolder scratch;
    UrlRecorder recorder;
    QDesktopServices::setUrlHandler("https", &recorder, "open");
    // Read before the setting is written, so it holds the page used when none is set.
    const std::string defaultPage = makerWebPage();
    {
        TAboutQuillon about;
        about.WebButton->click();
        EXPECT_EQ(about.result(), QDialog::Accepted);
    }
    registry::setString(Root::CurrentUser, kSettingsKey, kWebPageValue, "https://songs.example.net/home");
    {
        TAboutQuillon about;
        about.WebButton->click();
    }
    // The handler applies to the whole process, so it is removed before the ASSERT, whose failure
    // would skip the rest of the test.
    QDesktopServices::unsetUrlHandler("https");
    ASSERT_EQ(recorder.urls.size(), 2u);
    EXPECT_EQ(recorder.urls[0], QUrl(QString::fromStdString(defaultPage)));
    EXPECT_EQ(recorder.urls[0].scheme(), "https");
    EXPECT_EQ(recorder.urls[1], QUrl("https://songs.example.net/home"));
}

// A clock the test steps: each reading returns the next value of the script (the last one repeats).
std::vector<std::int64_t> g_readings;
std::size_t g_read = 0;
std::int64_t scriptedClock() {
    // The script needs at least one reading: with an empty one, size() - 1 would wrap round to a
    // huge index.
    const std::int64_t v = g_readings[std::min(g_read, g_readings.size() - 1)];
    // The count goes on past the end of the script, so it is the number of times the clock was
    // read.
    ++g_read;
    return v;
}

// The number of readings shows when the wait ended. For a splash shown at 5000, the readings 5000,
// 5400 and 5999 are under a second and 6000 ends the wait, so 7000 is never taken.
TEST(SplashHold, WaitsOutTheSecondFromTheShowingButNoLonger) {
    struct Case {
        const char* what;
        std::int64_t shownAt;
        std::vector<std::int64_t> readings;
        std::size_t reads;
    } cases[] = {
        {"shown just now", 5000, {5000, 5400, 5999, 6000, 7000}, 4},
        {"creation took longer than a second", 5000, {6500}, 1},
        {"exactly a second", 5000, {6000}, 1},
        {"midnight passes", 86'399'900, {86'399'950, 20}, 2},
    };
    setSplashClock(scriptedClock);
    for (const Case& c : cases) {
        g_readings = c.readings;
        g_read = 0;
        holdSplash(c.shownAt);
        EXPECT_EQ(g_read, c.reads) << c.what;
    }
    setSplashClock(nullptr);
}

}  // namespace
}  // namespace lyrovia::gui

#include "services_test.moc"
