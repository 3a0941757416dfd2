// A player window on the real engine and the virtual audio device, with settings in a private folder
// and scripted dialogs and message boxes.
#pragma once

#include "app/main_window/quillon.h"
#include "app/services/engine_library.h"
#include "app/services/prompt_service.h"
#include "app/services/web_pages.h"
#include "app/tests/support/scripted_prompts.h"
#include "platform/messages/message_box.h"
#include "platform/registry/registry.h"
#include "platform/tests/support/scripted_presenter.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace lyrovia::gui::testing {

inline const std::string kProgramDir = std::string(LYROVIA_PROGRAM_DIR) + "/";
inline const std::string kDemoSong = std::string(LYROVIA_SOURCE_DIR) + "/samples/twinkle_twinkle.kar";

// Processes events until pred holds or ms pass.
template <typename Pred> bool waitFor(Pred pred, int ms = 8000) {
    QElapsedTimer t;
    t.start();
    while (!pred() && t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    return pred();
}

inline void pause(int ms) {
    waitFor([] { return false; }, ms);
}

class PlayerWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The audio backend is chosen once per process, so before the first engine call.
        qputenv("LYROVIA_AUDIO", "virtual");
    }
    void SetUp() override {
        ASSERT_TRUE(home_.isValid());
        qputenv("XDG_CONFIG_HOME", home_.filePath("config").toUtf8());
        qputenv("XDG_RUNTIME_DIR", home_.filePath("run").toUtf8());
        QDir().mkpath(home_.filePath("run"));
        QFile::setPermissions(home_.filePath("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The quick help would open over the window a second after the start: these tests play as a user
        // who turned it off (the quick help's own tests turn it back on).
        registry::setInteger(registry::Root::CurrentUser, kSettingsKey, "SHOW_Lyrovia_TIPS", 0);
        UnloadEngineLibrary();
    }
    void TearDown() override { UnloadEngineLibrary(); }

    // A shown window on the real engine; song (when given) opened through the scripted Open dialog.
    std::unique_ptr<TQuillon> openWindow(const std::string& song = kDemoSong) {
        EXPECT_TRUE(LoadEngineLibrary(kProgramDir));
        auto w = std::make_unique<TQuillon>();
        w->show();
        if (!song.empty()) {
            prompts_.fileAnswers.push_back(song);
            w->Open1Click();
            EXPECT_TRUE(w->state().SongLoaded);
        }
        return w;
    }

    QTemporaryDir home_;
    messages::ScriptedPresenter boxes_;
    ScriptedPrompts prompts_;
};

}  // namespace lyrovia::gui::testing
