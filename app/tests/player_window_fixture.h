// A player window on the real engine and the virtual audio device, with settings in a private folder
// and scripted dialogs and message boxes.
#pragma once

#include "app/main_window/quillon.h"
#include "app/services/engine_library.h"
#include "app/services/prompt_service.h"
#include "app/services/web_pages.h"
#include "app/tests/support/scripted_prompts.h"
#include "platform/core/wave_format.h"
#include "platform/fs/fs.h"
#include "platform/messages/message_box.h"
#include "platform/registry/registry.h"
#include "platform/tests/support/scripted_presenter.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <cstdint>
#include <fstream>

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

// The demo song followed by half a second of recorded (silent) voice: a performance as the program saves
// one. Returns path.
inline std::string writeDemoPerformance(const std::string& path) {
    const std::string data(22050, '\0');
    const auto header = pcmWaveFileHeader(makePcmFormat(22050, 1, 16), std::uint32_t(data.size()));
    const std::string voice = std::string(header.begin(), header.end()) + data;
    const auto size = std::uint32_t(voice.size());
    const char length[] = {char(size & 0xFF), char((size >> 8) & 0xFF), char((size >> 16) & 0xFF),
                           char(size >> 24)};
    std::ofstream(path, std::ios::binary)
        << fs::readFile(kDemoSong).value_or("") << "Qxpf" << std::string(length, 4) << voice;
    return path;
}

// The demo's channels: flute, piano, bass, strings and the drums.
inline constexpr int kDemoChannels[] = {0, 1, 2, 3, 9};

// How many of the demo's strips have their activity meter lit.
inline int litDemoStrips(const TQuillon& w) {
    int lit = 0;
    for (int c : kDemoChannels)
        if (w.ui().Strips[std::size_t(c)].volLEDTrack->level() > 0) ++lit;
    return lit;
}

// How many of the demo's meters show a lit segment in shot, a picture of the window w: unlit segments
// and the well are dark, a lit segment is bright whatever its colour.
inline int litDemoMetersIn(const QImage& shot, const TQuillon& w) {
    int litMeters = 0;
    for (int c : kDemoChannels) {
        const QWidget* meter = w.ui().Strips[std::size_t(c)].volLEDTrack;
        const QRect column(meter->mapTo(&w, QPoint(0, 0)), meter->size());
        int lamps = 0;
        for (int y = column.top(); y <= column.bottom(); ++y)
            for (int x = column.left(); x <= column.right(); ++x)
                if (QColor(shot.pixel(x, y)).value() > 110) ++lamps;
        if (lamps > 0) ++litMeters;
    }
    return litMeters;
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
