// The program's entry before any window: the sound device check, the music runtime's version question,
// and a second copy started without a file.
#include "app/main_window/quillon.h"
#include "app/services/engine_library.h"
#include "app/services/program_entry.h"
#include "app/services/prompt_service.h"
#include "app/services/web_pages.h"
#include "app/tests/player_window_fixture.h"
#include "app/tests/support/scripted_prompts.h"
#include "platform/audio/device_service.h"
#include "platform/audio/virtual_backend.h"
#include "platform/instance/single_instance.h"
#include "platform/registry/registry.h"
#include "platform/tests/support/scripted_presenter.h"

#include <QObject>
#include <QTemporaryDir>
#include <QTimer>

#include <fstream>

namespace lyrovia::gui {
namespace {

using testing::kProgramDir;
using testing::waitFor;
using EntryTest = testing::PlayerWindowTest;

// Runs the program as the command line would; a program that wrongly entered its loop is ended by the
// guard, which reports that it had to.
int runGuarded(const std::string& file, bool* loopRan) {
    *loopRan = false;
    // The guard is the timer's context object, so its destruction on return cancels a shot still
    // pending. Without it the shot could fire later, write through a dead loopRan and end another
    // test's loop.
    QObject guard;
    QTimer::singleShot(3000, &guard, [loopRan] {
        *loopRan = true;
        // The shot needs a running event loop, so loopRan stays false when runProgram returns
        // without having entered one.
        QCoreApplication::exit(0);
    });
    return runProgram(file);
}

TEST_F(EntryTest, WithoutAnAudioOutputDeviceTheProgramSaysSoAndEnds) {
    audio::service::GetNumberOfOutputDevices();  // makes the process's backend
    audio::VirtualBackend* backend = audio::VirtualBackend::active();
    ASSERT_NE(backend, nullptr);
    // An input is still present, which shows that only missing outputs end the program.
    backend->setDevices({}, {"Virtual Input"});
    bool loopRan = false;
    const int code = runGuarded("", &loopRan);
    // The output comes back before the first check that can leave the test, so a failure here does
    // not take the device away from later tests.
    backend->setDevices({"Virtual Output"}, {"Virtual Input"});
    EXPECT_NE(code, 0);
    EXPECT_FALSE(loopRan);
    ASSERT_EQ(boxes_.shown().size(), 1u);
    EXPECT_EQ(boxes_.shown()[0].text,
              "No Audio output device found, Please make sure your soundcard is working properly.");
    EXPECT_EQ(boxes_.shown()[0].caption, kCaption);
    // The flags also hold other bits, so the mask leaves just the icon to compare.
    EXPECT_EQ(boxes_.shown()[0].flags & messages::MB_ICONMASK, messages::MB_ICONERROR);
    // It ended before binding the engine.
    EXPECT_EQ(engine().zelInit, nullptr);
}

// The scripted answers are globals because the engine's entry is a plain function pointer and
// cannot carry captured state.
ZEL_RESULT g_versionResult = ZEL_OK;
ZEL_BOOL g_versionOk = 1;
// Passes on the scripted answer for the one version number expected; asked for another, it would
// say 0 and the "recent enough" case would fail.
ZEL_RESULT scriptedVersionCheck(std::uint32_t required, ZEL_BOOL* ok) {
    *ok = required == 0x80000 ? g_versionOk : 0;
    return g_versionResult;
}

TEST_F(EntryTest, TheRuntimeVersionDecidesWhetherTheProgramGoesOn) {
    const std::string question =
        "Failed to query DirectX version, DirectX 8.0 or later is not properly installed on your "
        "system\r\nDo you want to run Tolvane Lyrovia anyway ?";
    const std::string tooOld =
        "Tolvane Lyrovia requires DirectX 8.0 or later to run, please download and Install the latest "
        "DirectX version";
    const std::string ownPage = "https://mirror.example.net/runtime";
    // A failed result is judged before ok: "unknown, No" has ok set to 1 and the question still
    // comes. An answer of 0 means none is scripted, and a null pageSetting means the registry
    // holds no page.
    struct Case {
        const char* what;
        ZEL_RESULT result;
        ZEL_BOOL ok;
        int answer;
        const char* pageSetting;
        bool goesOn;
        std::string message;
        unsigned icon;
        std::string pageOpened;
    } cases[] = {
        {"recent enough", ZEL_OK, 1, 0, nullptr, true, "", 0, ""},
        {"unknown, Yes", ZEL_FAILED, 0, messages::IDYES, nullptr, true, question, messages::MB_ICONQUESTION,
         ""},
        {"unknown, No", ZEL_FAILED, 1, messages::IDNO, nullptr, false, question, messages::MB_ICONQUESTION,
         ""},
        {"too old", ZEL_OK, 0, 0, nullptr, false, tooOld, messages::MB_ICONERROR,
         kRuntimeDownloadPage.fallback},
        {"too old, own page", ZEL_OK, 0, 0, ownPage.c_str(), false, tooOld, messages::MB_ICONERROR, ownPage},
    };
    for (const Case& c : cases) {
        // Clears the page set by an earlier case, so that a null pageSetting really falls back to
        // the built-in page.
        registry::deleteValue(registry::Root::CurrentUser, kSettingsKey, kRuntimeDownloadPage.value);
        if (c.pageSetting)
            registry::setString(registry::Root::CurrentUser, kSettingsKey, kRuntimeDownloadPage.value,
                                c.pageSetting);
        // The library is loaded first and the one entry replaced afterwards, because loading is
        // what binds the entries.
        ASSERT_TRUE(LoadEngineLibrary(kProgramDir));
        engine().zelCheckDirectXVersion = scriptedVersionCheck;
        g_versionResult = c.result;
        g_versionOk = c.ok;
        // Made anew for each case, so the sizes checked below count this case's boxes and pages
        // alone.
        messages::ScriptedPresenter boxes;
        ScriptedPrompts prompts;
        if (c.answer) boxes.answerNext(c.answer);
        EXPECT_EQ(checkRuntimeVersion(), c.goesOn) << c.what;
        if (c.message.empty()) {
            EXPECT_TRUE(boxes.shown().empty()) << c.what;
        } else {
            ASSERT_EQ(boxes.shown().size(), 1u) << c.what;
            EXPECT_EQ(boxes.shown()[0].text, c.message) << c.what;
            EXPECT_EQ(boxes.shown()[0].caption, kCaption) << c.what;
            EXPECT_EQ(boxes.shown()[0].flags & messages::MB_ICONMASK, c.icon) << c.what;
        }
        // With no page expected the list must be empty, which also shows that answering No opens
        // nothing.
        EXPECT_EQ(prompts.webPages,
                  c.pageOpened.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.pageOpened})
            << c.what;
        UnloadEngineLibrary();
    }
}

TEST_F(EntryTest, ASecondCopyWithoutAFileOnlyEnds) {
    // The running copy: its lock, its window (hidden, as a test cannot see activation otherwise) and
    // its listener.
    instance::InstanceLock first(instance::kInstanceMutexName);
    // The test itself plays the running copy: while it holds the lock, runProgram below finds a
    // first copy, although both live in one process.
    ASSERT_TRUE(first.isFirst());
    ASSERT_TRUE(LoadEngineLibrary(kProgramDir));
    TQuillon w;
    instance::InstanceListener listener(instance::kMainWindowClass, w.handle());
    ASSERT_TRUE(listener.listening());
    QTemporaryDir songs;
    const std::string song = (songs.path() + "/hand-off.kar").toStdString();
    // The copy has a path of its own, so finding it in SongPath can only mean that it was handed
    // over.
    ASSERT_TRUE(QFile::copy(QString::fromStdString(testing::kDemoSong), QString::fromStdString(song)));
    // The empty case has to come first, as it expects an empty SongPath and the song stays loaded
    // after the second.
    struct Case {
        std::string file;
        bool firstCopyOpens;
    } cases[] = {{"", false}, {song, true}};
    for (const Case& c : cases) {
        bool loopRan = false;
        // Ending because another copy runs counts as success, unlike ending for want of a sound
        // device.
        EXPECT_EQ(runGuarded(c.file, &loopRan), 0) << c.file;
        EXPECT_FALSE(loopRan) << c.file;
        if (c.firstCopyOpens) {
            // The path reaches the window through its listener while events are processed, so it
            // has to be waited for.
            EXPECT_TRUE(waitFor([&] { return w.state().SongPath == song; })) << c.file;
        } else {
            // Nothing signals that no file will come, so half a second is given for a wrong one to
            // arrive.
            testing::pause(500);
            EXPECT_TRUE(w.state().SongPath.empty());
        }
        // The window was never shown by the test, so it can be visible only because the hand-over
        // brought it up.
        EXPECT_EQ(w.isVisible(), c.firstCopyOpens) << c.file;
    }
    // The second copy showed nothing, and the first was asked nothing.
    EXPECT_TRUE(boxes_.shown().empty());
    EXPECT_TRUE(prompts_.webPages.empty());
}

}  // namespace
}  // namespace lyrovia::gui
