// The main window's wiring outside the player: the Internet menu, the wave library's device messages
// and the timer that keeps Play in step with the song's file.
#include "app/main_window/quillon.h"
#include "app/services/engine_library.h"
#include "app/services/prompt_service.h"
#include "app/services/web_pages.h"
#include "app/tests/player_window_fixture.h"
#include "platform/audio/virtual_backend.h"
#include "platform/fs/fs.h"
#include "platform/registry/registry.h"
#include "zelwave/zelwave.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <set>
#include <vector>

namespace lyrovia::gui {
namespace {

using testing::kDemoSong;
using testing::kProgramDir;
using testing::waitFor;
using WiringTest = testing::PlayerWindowTest;

TEST_F(WiringTest, EachInternetItemOpensTheAddressItsSettingHolds) {
    auto w = openWindow("");
    ASSERT_EQ(w->ui().InternetMenu->title(), "&Internet");
    ASSERT_EQ(w->ui().InternetMenu->actions().size(), qsizetype(kInternetItems.size()));
    std::set<std::string> defaults;
    for (QAction* item : w->ui().InternetItems) {
        ASSERT_TRUE(item->isEnabled()) << item->text().toStdString();
        item->trigger();
    }
    ASSERT_EQ(prompts_.webPages.size(), kInternetItems.size());
    for (std::size_t i = 0; i < kInternetItems.size(); ++i) {
        EXPECT_EQ(w->ui().InternetItems[i]->text().toStdString(), kInternetItems[i].caption);
        EXPECT_EQ(prompts_.webPages[i].rfind("https://lyrovia.example.org/", 0), 0u) << prompts_.webPages[i];
        defaults.insert(prompts_.webPages[i]);
    }
    EXPECT_EQ(defaults.size(), kInternetItems.size());  // six pages, not one address six times

    // Changed settings are read at the click, without a restart; an empty one falls back.
    prompts_.webPages.clear();
    for (const InternetItem& entry : kInternetItems)
        registry::setString(registry::Root::CurrentUser, kSettingsKey, entry.page.value,
                            std::string("https://songs.example.net/") + entry.page.value);
    registry::setString(registry::Root::CurrentUser, kSettingsKey, kInternetItems[0].page.value, "");
    for (QAction* item : w->ui().InternetItems)
        item->trigger();
    ASSERT_EQ(prompts_.webPages.size(), kInternetItems.size());
    EXPECT_EQ(prompts_.webPages[0], kInternetItems[0].page.fallback);
    for (std::size_t i = 1; i < kInternetItems.size(); ++i)
        EXPECT_EQ(prompts_.webPages[i],
                  std::string("https://songs.example.net/") + kInternetItems[i].page.value);
    EXPECT_TRUE(boxes_.shown().empty());
}

TEST_F(WiringTest, TheAboutWindowsWebButtonGoesThroughThePromptService) {
    registry::setString(registry::Root::CurrentUser, kSettingsKey, kMakerPage.value,
                        "https://songs.example.net/");
    TAboutQuillon about;
    about.WebButton->click();
    EXPECT_EQ(prompts_.webPages, std::vector<std::string>{"https://songs.example.net/"});
}

// A mono 16-bit wave of n samples at 22050 Hz whose data has no zero bytes.
std::vector<std::uint8_t> waveFile(std::uint32_t samples, std::vector<std::uint8_t>* data) {
    data->clear();
    for (std::uint32_t i = 0; i < samples * 2; ++i)
        data->push_back(static_cast<std::uint8_t>(1 + (i * 7) % 250));
    auto le = [](std::vector<std::uint8_t>& b, std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    std::vector<std::uint8_t> f{'R', 'I', 'F', 'F'};
    le(f, 36 + std::uint32_t(data->size()), 4);
    f.insert(f.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    le(f, 16, 4);
    le(f, 1, 2);          // PCM
    le(f, 1, 2);          // mono
    le(f, 22050, 4);      // rate
    le(f, 22050 * 2, 4);  // bytes per second
    le(f, 2, 2);          // block
    le(f, 16, 2);         // bits
    f.insert(f.end(), {'d', 'a', 't', 'a'});
    le(f, std::uint32_t(data->size()), 4);
    f.insert(f.end(), data->begin(), data->end());
    return f;
}

TEST_F(WiringTest, TheWindowHandsWaveDeviceMessagesBackSoAPlaybackRunsToItsEnd) {
    auto w = openWindow("");
    std::vector<std::uint8_t> data;
    // A third of a second: longer than one of the library's buffers, so the done messages must refill.
    const auto bytes = waveFile(7350, &data);
    const std::string path = home_.filePath("voice.wav").toStdString();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    audio::VirtualBackend* backend = audio::VirtualBackend::active();
    ASSERT_NE(backend, nullptr);
    backend->clearOutputs();
    ASSERT_EQ(AudioPlayFile(w->handle(), path.c_str()), 1);
    ASSERT_TRUE(waitFor([&] { return w->state().WavePlaybackClosed; }, 5000));
    EXPECT_FALSE(w->state().VoicePlaying);
    EXPECT_EQ(w->state().RecLedLevel, 0);
    // The device played the whole wave.
    bool whole = false;
    for (const auto& out : backend->outputs())
        whole = whole ||
                std::search(out.bytes.begin(), out.bytes.end(), data.begin(), data.end()) != out.bytes.end();
    EXPECT_TRUE(whole);
}

TEST_F(WiringTest, TheWindowHandsInputMessagesBackSoARecordingFillsItsFile) {
    auto w = openWindow("");
    std::vector<std::uint8_t> voice;
    const auto bytes = waveFile(22050, &voice);
    const std::string mic = home_.filePath("mic.wav").toStdString();
    std::ofstream(mic, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    audio::VirtualBackend* backend = audio::VirtualBackend::active();
    ASSERT_NE(backend, nullptr);
    backend->setInputFile(mic);
    const std::string take = home_.filePath("take.wav").toStdString();
    ASSERT_EQ(AudioStartRecord(w->handle(), take.c_str(), 22050, 1, 16, 4096, 0, 0), 1);
    testing::pause(600);
    AudioStopRecord();
    testing::pause(200);
    backend->setInputFile("");
    // The take holds the voice from its start: every full buffer reached the file.
    const std::string file = fs::readFile(take).value_or("");
    ASSERT_GT(file.size(), 46u + 2 * 4096u);
    EXPECT_EQ(file.substr(46, 2 * 4096), std::string(voice.begin(), voice.begin() + 2 * 4096));
}

// A device that goes away in the middle ends its playback or recording in the library; the window says why
// the sound stopped, once, and a recording keeps what it had captured.
TEST_F(WiringTest, ALostWaveDeviceIsExplainedOnceAndTheTakeIsKept) {
    auto w = openWindow("");
    std::vector<std::uint8_t> data;
    const auto bytes = waveFile(22050 * 4, &data);
    const std::string path = home_.filePath("voice.wav").toStdString();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    audio::VirtualBackend* backend = audio::VirtualBackend::active();
    ASSERT_NE(backend, nullptr);

    ASSERT_EQ(AudioPlayFile(w->handle(), path.c_str()), 1);
    testing::pause(200);
    ASSERT_TRUE(boxes_.shown().empty());
    backend->loseOpenDevices();
    ASSERT_TRUE(waitFor([&] { return w->state().WavePlaybackClosed; }, 5000));
    testing::pause(100);
    ASSERT_EQ(boxes_.shown().size(), 1u);
    EXPECT_NE(boxes_.shown()[0].text.find("output device is no longer available"), std::string::npos);
    EXPECT_EQ(boxes_.shown()[0].flags & messages::MB_ICONMASK, messages::MB_ICONERROR);

    backend->setInputFile(path);
    const std::string take = home_.filePath("take.wav").toStdString();
    ASSERT_EQ(AudioStartRecord(w->handle(), take.c_str(), 22050, 1, 16, 4096, 0, 0), 1);
    testing::pause(600);
    backend->loseOpenDevices();
    ASSERT_TRUE(waitFor([&] { return boxes_.shown().size() == 2; }, 5000));
    testing::pause(100);
    backend->setInputFile("");
    EXPECT_EQ(boxes_.shown().size(), 2u);
    EXPECT_NE(boxes_.shown()[1].text.find("recording device is no longer available"), std::string::npos);
    const std::string file = fs::readFile(take).value_or("");
    ASSERT_GT(file.size(), 46u + 2 * 4096u);
    EXPECT_EQ(file.substr(46, 2 * 4096), std::string(data.begin(), data.begin() + 2 * 4096));
}

TEST_F(WiringTest, WithoutAnEngineThePlayButtonStillFollowsTheSongsFile) {
    ASSERT_TRUE(LoadEngineLibrary(kProgramDir));
    engine().zelInit = [](ZEL_WINDOW) -> ZEL_HANDLE { return nullptr; };
    TQuillon w;
    prompts_.fileAnswers.push_back(kDemoSong);
    w.Open1Click();
    ASSERT_TRUE(w.state().SongLoaded);
    ASSERT_TRUE(w.ui().PlayButton->ownEnabled());
    // The working copy vanishes (a cleaned temporary folder): Play turns off by itself.
    ASSERT_TRUE(fs::removeFile(w.state().WorkingMidiPath));
    EXPECT_TRUE(waitFor([&] { return !w.ui().PlayButton->ownEnabled(); }, 3000));
}

}  // namespace
}  // namespace lyrovia::gui
