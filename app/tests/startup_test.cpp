// The main window's start-up and shutdown on the real engine (virtual audio, virtual mixer card): the
// splash, the capture effect's registration, the settings read at creation and first show and written at
// close, the recording source put back at exit, the busy notice of the first Play and the About command.
#include "app/main_window/quillon.h"
#include "app/services/busy_notice.h"
#include "app/services/engine_library.h"
#include "app/services/program_entry.h"
#include "app/services/program_folder.h"
#include "app/services/prompt_service.h"
#include "app/services/recent_files.h"
#include "app/services/saved_devices.h"
#include "app/services/splash_hold.h"
#include "app/services/termination.h"
#include "app/tests/support/scripted_prompts.h"
#include "platform/audio/device_service.h"
#include "platform/fs/fs.h"
#include "platform/ini/ini_file.h"
#include "platform/messages/message_box.h"
#include "platform/messages/trace.h"
#include "platform/registry/registry.h"
#include "platform/tests/support/scripted_presenter.h"
#include "platform/tests/test_env.h"
#include "zelmix32/zelmix32.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>

namespace lyrovia::gui {
namespace {

using registry::Root;

// The trailing slash matters: the engine's file name is appended directly, as in kProgramDir +
// kEngineLibraryName.
const std::string kProgramDir = std::string(LYROVIA_PROGRAM_DIR) + "/";
const std::string kDemo = std::string(LYROVIA_SOURCE_DIR) + "/samples/twinkle_twinkle.kar";
const std::string kWavetapKey = "CLSID\\{6bb59995-04e6-4615-ac51-f1ed5716e049}\\InprocServer32";
// These names must match the program's own INI names to the letter. With any other spelling the
// seeded values would go unread and the checks after close would find "<missing>".
constexpr const char* kBufferKey = "Buffer Size (bytes) of each buffer";
constexpr const char* kNonEnglish = "Enable non english charecters";

// Each test starts with the engine loaded and builds its own main window as a local, so the window
// is destroyed before TearDown unloads the engine under it. Message boxes and prompts are
// scripted, so nothing waits for a user.
class StartupTest : public ::testing::Test {
protected:
    // Set once before the first test of the suite, so that the engine and the device calls find
    // the virtual audio devices from their first use.
    static void SetUpTestSuite() { qputenv("LYROVIA_AUDIO", "virtual"); }
    void SetUp() override {
        // The termination flag is shared by the whole process and several tests set it on purpose.
        // A leftover flag would make the next window look as if the program were already ending.
        resetProgramTermination();
        ASSERT_TRUE(LoadEngineLibrary(kProgramDir));
    }
    // Tests may leave entries of engine() replaced, the program folder moved or the termination
    // flag set. This is where that is undone, so such tests carry no clean-up of their own.
    void TearDown() override {
        UnloadEngineLibrary();
        resetProgramTermination();
        setProgramFolder(LYROVIA_PROGRAM_DIR);
    }
    std::string ini() const { return settingsIniPath(); }
    void setIni(const char* section, const char* key, const std::string& value) {
        ASSERT_TRUE(ini::writeString(ini(), section, key, value));
    }
    // A fresh INI with the recording settings given (null: not written).
    void seedRecordingSettings(const char* buffer, const char* software, const char* monitor,
                               const char* nonEnglish) {
        // Removing the file first is what makes a null argument mean "not stored": otherwise the
        // value of the preceding case in a table would still be there.
        fs::removeFile(ini());
        if (buffer) setIni("Configuration", kBufferKey, buffer);
        if (software) setIni("Configuration", "Software", software);
        if (monitor) setIni("Monitor", "Status", monitor);
        if (nonEnglish) setIni(kNonEnglish, "Enabled", nonEnglish);
    }
    // The default "<missing>" tells an absent key from one stored with an empty value.
    std::string iniValue(const char* section, const char* key) {
        return ini::readString(ini(), section, key, "<missing>");
    }

    // Fixture members are built before SetUp and destroyed after TearDown, so the scripted
    // presenter and prompts cover the loading of the engine as well as the test body.
    testing::ScratchFolder scratch_;
    messages::ScriptedPresenter boxes_;
    ScriptedPrompts prompts_;
};

TEST_F(StartupTest, TheSplashStaysASecondAndThenBecomesTheAboutWindow) {
    QElapsedTimer clock;
    clock.start();
    auto w = std::make_unique<TQuillon>();
    // The lower bound the start-up promises; how fast creation is otherwise is not measured here.
    EXPECT_GE(clock.elapsed(), 1000);
    EXPECT_FALSE(w->state().SplashShowing);
    // The splash and the About window are the same child object of the main window, which is why
    // it can be found here after the splash has gone.
    auto* splash = w->findChild<TAboutQuillon*>();
    ASSERT_NE(splash, nullptr);
    EXPECT_FALSE(splash->isVisible());
    EXPECT_TRUE(splash->OKButton->isVisibleTo(splash));
    // As an About window it ends 12 pixels below its OK button.
    EXPECT_EQ(splash->height(), splash->OKButton->y() + splash->OKButton->height() + 12);
    EXPECT_EQ(w->windowTitle(), "Lyrovia");
    EXPECT_TRUE(boxes_.shown().empty());
}

// The clock hook is a free function without arguments, so the time and the number of readings live
// in globals that the test resets before use.
std::int64_t g_now = 0;
int g_reads = 0;
// Creation that takes five seconds by the clock: the first reading is the splash being shown.
std::int64_t slowCreationClock() { return g_reads++ == 0 ? g_now : g_now + 5000; }

TEST_F(StartupTest, CreationSlowerThanASecondDoesNotWaitAgain) {
    // The readings are 40,000,000 and then 40,005,000. The difference of 5000 ms is beyond the
    // one-second hold, so the splash may go at once.
    g_now = 40'000'000;
    g_reads = 0;
    setSplashClock(slowCreationClock);
    auto w = std::make_unique<TQuillon>();
    // The replacement clock outlives the window it was set for, so it is taken out before another
    // window can be built with it.
    setSplashClock(nullptr);
    // One reading when shown, one when the hold saw that the second had passed.
    EXPECT_EQ(g_reads, 2);
    EXPECT_FALSE(w->findChild<TAboutQuillon*>()->isVisible());
}

TEST_F(StartupTest, WithoutAnEngineTheSplashStaysAndTheRestOfCreationIsSkipped) {
    // A null handle from zelInit is how the engine reports failure. The entry is replaced before
    // the window exists because creation is what calls it.
    engine().zelInit = [](ZEL_WINDOW) -> ZEL_HANDLE { return nullptr; };
    // 8192, "0" and the last "1" differ from the 4096, "1" and "0" that a window writes when
    // nothing was saved, so a close that stored settings it had not read would show up below.
    seedRecordingSettings("8192", "0", "1", "1");
    auto w = std::make_unique<TQuillon>();
    EXPECT_EQ(boxes_.texts(), std::vector<std::string>{"Failed to initialize midi devices"});
    EXPECT_EQ(boxes_.shown()[0].caption, "");
    EXPECT_TRUE(w->state().SplashShowing);
    EXPECT_TRUE(w->findChild<TAboutQuillon*>()->isVisible());
    // The user's recording settings survive a run without an engine.
    EXPECT_TRUE(w->close());
    EXPECT_EQ(iniValue("Configuration", kBufferKey), "8192");
    EXPECT_EQ(iniValue("Configuration", "Software"), "0");
    EXPECT_EQ(iniValue("Monitor", "Status"), "1");
    EXPECT_EQ(iniValue(kNonEnglish, "Enabled"), "1");
}

// The inner scope destroys the window before the second look at the registry, since the
// registration is removed by the window's end and not by the test's.
TEST_F(StartupTest, TheCaptureEffectIsRegisteredWhileTheWindowLives) {
    {
        TQuillon w;
        EXPECT_TRUE(registry::getString(Root::ClassesRoot, kWavetapKey, "").has_value());
        EXPECT_FALSE(programTerminating());
    }
    EXPECT_FALSE(registry::keyExists(Root::ClassesRoot, kWavetapKey));
    EXPECT_TRUE(boxes_.shown().empty());
}

TEST_F(StartupTest, AMissingCaptureLibraryEndsTheProgramOnceTheWindowIsBuilt) {
    // The engine was already loaded from the real folder by SetUp, so moving the program folder to
    // an empty one makes just the capture library missing.
    setProgramFolder(scratch_.path());
    auto w = std::make_unique<TQuillon>();
    const std::string missing =
        "Failed to locate Wavetap.dll library, reinstalling the application may fix the problem";
    // An assertion, not an expectation, because the next check indexes the first box and needs it
    // to exist.
    ASSERT_EQ(boxes_.texts(), std::vector<std::string>{missing});
    EXPECT_EQ(boxes_.shown()[0].caption, kCaption);
    EXPECT_TRUE(programTerminating());
    // The rest of creation still ran.
    EXPECT_FALSE(w->engineFailed());
    EXPECT_EQ(w->state().LastOpenedPath, scratch_.path() + "/KAR/");
    // The window is destroyed explicitly so that the box shown during its destruction can still be
    // counted inside the test.
    w.reset();
    // Unregistering at exit reports the same.
    EXPECT_EQ(boxes_.texts(), (std::vector<std::string>{missing, missing}));
}

TEST_F(StartupTest, TheProgramToldToEndWhileStartingNeverRunsItsLoop) {
    // A program folder with the engine but without the capture effect.
    std::filesystem::create_symlink(kProgramDir + kEngineLibraryName, scratch_.file(kEngineLibraryName));
    // With the engine reachable through the link, start-up gets past loading it and fails at the
    // capture effect instead.
    setProgramFolder(scratch_.path());
    // The run gets a runtime folder of its own inside the scratch folder, and the previous value
    // is put back right after it.
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    std::filesystem::create_directories(scratch_.file("run"));
    qputenv("XDG_RUNTIME_DIR", scratch_.file("run").c_str());
    // SetUp's engine is released so that runProgram begins without one, as a real start does.
    UnloadEngineLibrary();
    bool loopRan = false;
    QObject guard;  // the timer goes with the test
    // The timer can fire only if events are processed. Should the loop be entered after all, it
    // sets the flag and quits after three seconds, so a failure is reported instead of hanging the
    // test run.
    QTimer::singleShot(3000, &guard, [&] {
        loopRan = true;
        QCoreApplication::exit(0);
    });
    EXPECT_EQ(runProgram(""), 0);
    qputenv("XDG_RUNTIME_DIR", runtime);
    EXPECT_FALSE(loopRan);
    EXPECT_EQ(boxes_.texts().size(), 2u);  // registration at start, unregistration at exit
}

// The rows fix the reading rules. A missing or negative buffer size gives 4096, while 0 is kept as
// 0. A flag is on only for the value 1, so "7", "2" and "x" all read as off; when missing,
// software mode and monitor are on and non-English text is off.
TEST_F(StartupTest, CreationReadsTheSavedRecordingSettings) {
    struct Case {
        const char *buffer, *software, *monitor, *nonEnglish;
        int bufferSize;
        bool softwareMode, monitorOn, nonEnglishText;
    } cases[] = {
        {nullptr, nullptr, nullptr, nullptr, 4096, true, true, false},
        {"-5", "0", "0", "1", 4096, false, false, true},
        {"8192", "1", "2", "0", 8192, true, false, false},
        {"0", "7", "1", "x", 0, false, true, false},
    };
    for (const Case& c : cases) {
        seedRecordingSettings(c.buffer, c.software, c.monitor, c.nonEnglish);
        ASSERT_TRUE(LoadEngineLibrary(kProgramDir));
        TQuillon w;
        const MainWindowState& st = w.state();
        const std::string what = c.buffer ? c.buffer : "nothing saved";
        EXPECT_EQ(st.RecordBufferSize, c.bufferSize) << what;
        EXPECT_EQ(st.SoftwareMode, c.softwareMode) << what;
        EXPECT_EQ(st.MonitorOn, c.monitorOn) << what;
        EXPECT_EQ(st.NonEnglishText, c.nonEnglishText) << what;
        // The menu item names what a click would do, so its text is the opposite of the present
        // state.
        EXPECT_EQ(w.ui().MonitorMenuItem->text(), c.monitorOn ? "Turn OFF Monitor" : "Turn ON Monitor")
            << what;
    }
}

// Flags are written back as they were understood, not as they were stored: software "3" and
// monitor "5" read as off and come back as "0". With nothing stored, close writes the defaults
// out.
TEST_F(StartupTest, CloseWritesTheRecordingSettingsBack) {
    struct Case {
        const char *buffer, *software, *monitor, *nonEnglish;
        const char *bufferAfter, *softwareAfter, *monitorAfter, *nonEnglishAfter;
    } cases[] = {
        {nullptr, nullptr, nullptr, nullptr, "4096", "1", "1", "0"},
        {"8192", "3", "5", "1", "8192", "0", "0", "1"},
        // A buffer size of 0 is not written over what is stored.
        {"0", "1", "1", "0", "0", "1", "1", "0"},
    };
    for (const Case& c : cases) {
        seedRecordingSettings(c.buffer, c.software, c.monitor, c.nonEnglish);
        ASSERT_TRUE(LoadEngineLibrary(kProgramDir));
        TQuillon w;
        w.show();
        EXPECT_TRUE(w.close());
        const std::string what = c.buffer ? c.buffer : "nothing saved";
        EXPECT_EQ(iniValue("Configuration", kBufferKey), c.bufferAfter) << what;
        EXPECT_EQ(iniValue("Configuration", "Software"), c.softwareAfter) << what;
        EXPECT_EQ(iniValue("Monitor", "Status"), c.monitorAfter) << what;
        EXPECT_EQ(iniValue(kNonEnglish, "Enabled"), c.nonEnglishAfter) << what;
    }
}

// One column serves both checks, because the value read at creation is also the value close must
// store. With nothing stored, that means "auto" is written to the file.
TEST_F(StartupTest, TheLyricEncodingChoiceIsKeptBetweenRuns) {
    struct Case {
        const char* stored;  // null: none
        const char* read;
    } cases[] = {{nullptr, "auto"}, {"WINDOWS-1251", "WINDOWS-1251"}, {"CP932", "CP932"}};
    for (const Case& c : cases) {
        // Four nulls write nothing, so the call just empties the INI before the encoding is set.
        seedRecordingSettings(nullptr, nullptr, nullptr, nullptr);
        if (c.stored) setIni(kNonEnglish, "Lyric Encoding", c.stored);
        ASSERT_TRUE(LoadEngineLibrary(kProgramDir));
        TQuillon w;
        EXPECT_EQ(w.state().LyricEncoding, c.read);
        w.show();
        EXPECT_TRUE(w.close());
        EXPECT_EQ(iniValue(kNonEnglish, "Lyric Encoding"), c.read);
    }
}

// A missing value counts as 1 for both settings, and values other than 1 count as off. The wizard
// request is set to "0" in the file whatever it was, even if it was missing, so the next run does
// not find it due again.
TEST_F(StartupTest, TheFirstShowReadsTheMidiPreferenceAndTheWizardRequestOnce) {
    struct Case {
        const char *midi, *wizard;
        bool midiPreference, wizardDue;
    } cases[] = {
        {nullptr, nullptr, true, true},
        {"0", "0", false, false},
        {"1", "1", true, true},
        {"2", "3", false, false},
    };
    for (const Case& c : cases) {
        fs::removeFile(ini());
        if (c.midi) setIni("Preferences", "Midi", c.midi);
        if (c.wizard) setIni("Configuration", "RunConfigWizard", c.wizard);
        ASSERT_TRUE(LoadEngineLibrary(kProgramDir));
        TQuillon w;
        w.show();
        const std::string what = std::string(c.midi ? c.midi : "-") + "/" + (c.wizard ? c.wizard : "-");
        EXPECT_EQ(w.state().MidiPreference, c.midiPreference) << what;
        EXPECT_EQ(w.state().ConfigWizardDue, c.wizardDue) << what;
        EXPECT_EQ(iniValue("Configuration", "RunConfigWizard"), "0") << what;
    }
}

TEST_F(StartupTest, TheMicrophoneIsRecordedFromAndTheFormerSourceComesBackAtExit) {
    // The virtual card records from Microphone (0), Line In (1) or Stereo Mix (2); the user had chosen 2.
    ASSERT_EQ(SelectInputDevice(0), 0);
    // The source 2 stands for the user's own choice. It must differ from the microphone's 0, or
    // the switch and the return could not be told from doing nothing.
    ASSERT_EQ(SelectInputSource(2), 0);
    // The recorder has to exist before the window, since the lines looked for are traced while the
    // window is being created.
    messages::TraceRecorder trace;
    {
        TQuillon w;
        EXPECT_EQ(w.state().SavedInputSource, 2);
        EXPECT_EQ(IsCurrentInputSourceSelected(0), 1);
        EXPECT_EQ(IsCurrentInputSourceSelected(2), 0);
        for (const char* line : {"Microphone", "Line In", "Stereo Mix", "Selected"})
            EXPECT_TRUE(trace.contains(line)) << line;
    }
    // The device is selected again so that the two queries below ask card 0, whatever the window
    // left selected on its way out.
    ASSERT_EQ(SelectInputDevice(0), 0);
    EXPECT_EQ(IsCurrentInputSourceSelected(2), 1);
    EXPECT_EQ(IsCurrentInputSourceSelected(0), 0);
}

// An output index of 99 matches no device and gives -1 with the default device's name, and a
// stored input of -1 stays -1. With no input stored, the service's preferred one is taken, which
// is why it is asked for here and not written as a number.
TEST_F(StartupTest, TheSavedDevicesAreAppliedWithTheDefaultForOnesThatAreGone) {
    char first[audio::service::kDescriptionChars] = {};
    ASSERT_EQ(audio::service::GetOutputDeviceDescription(0, first), 0);
    int preferred = -1;
    audio::service::GetPreferredInputDeviceIndex(&preferred);
    struct Case {
        const char *output, *input;
        int outputAfter, inputAfter;
        std::string name;
    } cases[] = {
        {"0", "0", 0, 0, first},
        {"99", "-1", -1, -1, "Default Playback Device"},
        {nullptr, nullptr, -1, preferred, "Default Playback Device"},
    };
    for (const Case& c : cases) {
        // Deleting the whole key lets the last row, which stores nothing, see no values from the
        // rows before it.
        registry::deleteKey(Root::CurrentUser, kMixerSettingsKey);
        if (c.output) registry::setString(Root::CurrentUser, kMixerSettingsKey, kLastOutputValue, c.output);
        if (c.input) registry::setString(Root::CurrentUser, kMixerSettingsKey, kLastInputValue, c.input);
        const DeviceChoice choice = applySavedDevicePreferences();
        const std::string what = c.output ? c.output : "nothing saved";
        if (c.output) {
            EXPECT_EQ(choice.output, c.outputAfter) << what;
            EXPECT_EQ(choice.outputName, c.name) << what;
        }
        EXPECT_EQ(choice.input, c.inputAfter) << what;
    }
    // The choices were applied to the process-wide device service, so they are let go before other
    // tests use it.
    DeSelectInputDevice();
    DeSelectOutputDevice();
}

// The busy notice as the engine sees it when Play hands over the song.
std::string g_noticeAtPlay;
decltype(EngineExports::zelPlay) g_realPlay = nullptr;
// The notice is read before the call is passed on, while it is still up. The result of the real
// engine is returned unchanged, so the window goes on as in a normal Play.
ZEL_RESULT recordingPlay(ZEL_HANDLE h, const char* path, std::int32_t key, const std::int16_t* volumes,
                         const std::uint16_t* instruments, double tempo, ZEL_BOOL capture, const char* wave) {
    TFileLoadingForm* notice = currentBusyNotice();
    g_noticeAtPlay =
        notice ? notice->TitleLabel->text().toStdString() + "|" + notice->MessageLabel->text().toStdString()
               : "none";
    return g_realPlay(h, path, key, volumes, instruments, tempo, capture, wave);
}

TEST_F(StartupTest, TheFirstPlayOfASongShowsTheBusyNoticeUntilTheEngineHasIt) {
    // The real entry is kept before it is replaced, because recordingPlay calls through it.
    g_realPlay = engine().zelPlay;
    engine().zelPlay = recordingPlay;
    TQuillon w;
    w.show();
    prompts_.fileAnswers.push_back(kDemo);
    w.Open1Click();
    ASSERT_TRUE(w.state().SongLoaded);
    w.PlayButtonClick();
    EXPECT_EQ(g_noticeAtPlay, "Loading, Please wait ...|twinkle_twinkle.kar");
    EXPECT_EQ(currentBusyNotice(), nullptr);
    w.StopButtonClick();
    w.PlayButtonClick();
    // The second Play must have reached the engine for this to hold: otherwise the string would
    // still contain the title and file name from the first.
    EXPECT_EQ(g_noticeAtPlay, "none");
    w.StopButtonClick();
}

TEST_F(StartupTest, OpenOnAFullTempFolderEndsTheProgramBeforeTheDialog) {
    TQuillon w;
    // The shortage begins after the window has been built, so it affects Open and not creation.
    fs::setFreeSpaceOverride(100);
    boxes_.answerNext(messages::IDCANCEL);
    w.Open1Click();
    fs::setFreeSpaceOverride(std::nullopt);
    EXPECT_TRUE(programTerminating());
    EXPECT_TRUE(prompts_.dialogFolders.empty());
    // One folder was asked for and the file dialog was not reached, so the song was refused before
    // the user could choose it.
    EXPECT_EQ(prompts_.folderTitles.size(), 1u);
    EXPECT_FALSE(w.state().SongLoaded);
}

TEST_F(StartupTest, ACommandLineSongOnAFullTempFolderEndsTheProgramWithoutMoreBoxes) {
    // The constructor only takes the song's path; it is opened on show, which is why the space
    // runs out between the two.
    TQuillon w(kDemo);
    fs::setFreeSpaceOverride(100);
    boxes_.answerNext(messages::IDCANCEL);
    w.show();
    fs::setFreeSpaceOverride(std::nullopt);
    EXPECT_TRUE(programTerminating());
    ASSERT_EQ(boxes_.shown().size(), 2u);
    // The mask picks the icon bits out of the flags, so the buttons of the box do not affect the
    // comparison.
    EXPECT_EQ(boxes_.shown()[1].flags & messages::MB_ICONMASK, messages::MB_ICONINFORMATION);
    EXPECT_FALSE(w.state().SongLoaded);
}

TEST_F(StartupTest, AboutShowsTheAboutWindowModally) {
    TQuillon w;
    ASSERT_TRUE(w.ui().AboutQuillon1->isEnabled());
    QString caption;
    bool picture = false;
    // Queued before the trigger because the modal window blocks until it is closed. The zero timer
    // then runs inside the window's own event loop.
    QTimer::singleShot(0, [&] {
        auto* about = qobject_cast<TAboutQuillon*>(QApplication::activeModalWidget());
        // With no About window the callback leaves the caption empty and the picture flag false,
        // so the expectations at the end report it.
        if (!about) return;
        caption = about->windowTitle();
        picture =
            about->Picture->isVisible() && about->OKButton->isVisible() && about->WebButton->isVisible();
        // The click comes last, since it ends the modal loop and hides the window whose widgets
        // were just inspected.
        about->OKButton->click();
    });
    w.ui().AboutQuillon1->trigger();
    EXPECT_EQ(caption, "About Lyrovia");
    EXPECT_TRUE(picture);
}

}  // namespace
}  // namespace lyrovia::gui
