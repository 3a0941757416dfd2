// The engine on the virtual audio device in real time: the device's sample clock drives the song.
#include "capture/tests/wave_chunks.h"
#include "engine/include/zeldmus32/zeldmus32.h"
#include "engine/tests/registered_wavetap.h"
#include "platform/audio/virtual_backend.h"
#include "platform/messages/message_box.h"
#include "platform/messages/messages.h"
#include "platform/music/soundfont.h"
#include "platform/music/tests/midi_bytes.h"
#include "platform/music/tests/reference_render.h"
#include "platform/tests/support/scripted_presenter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

using namespace lyrovia;
using music::testing::TrackBuilder;

namespace {

struct EngineOnDevice : ::testing::Test {
    static void SetUpTestSuite() { ::setenv("LYROVIA_AUDIO", "virtual", 1); }
    void SetUp() override {
        music::setSoundfontSetting("/usr/share/sounds/sf2/TimGM6mb.sf2");
        (void)audio::backend();
        device = audio::VirtualBackend::active();
        ASSERT_NE(device, nullptr);
        device->setDevices({"Virtual Output", "Second Card"}, {"Virtual Input"});
        device->clearOutputs();
        path = (std::filesystem::temp_directory_path() / ("zeldev-" + std::to_string(::getpid()) + ".mid"))
                   .string();
        queue = messages::MessageQueue::create();
    }
    void TearDown() override { std::filesystem::remove(path); }

    // Calls zelProcessMessage every 100 ms, as the main window does, until `until` arrives.
    std::vector<std::uint32_t> runUntil(ZEL_HANDLE h, std::uint32_t until, std::chrono::seconds limit) {
        std::vector<std::uint32_t> ids;
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            zelProcessMessage(h);
            messages::Message m;
            bool done = false;
            while (queue->take(m)) {
                if (m.id == WM_ZEL_NOTE || m.id == WM_ZEL_PROGRAM) continue;
                ids.push_back(m.id);
                done = done || m.id == until;
            }
            if (done) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return ids;
    }

    audio::VirtualBackend* device = nullptr;
    std::string path;
    std::shared_ptr<messages::MessageQueue> queue;
};

}  // namespace

TEST_F(EngineOnDevice, ASongPlaysToItsEndInRealTime) {
    TrackBuilder t;
    t.event(0, {0xC0, 0}).note(0, 0, 60, 110, 96).note(0, 0, 64, 110, 96).end();  // one second
    music::testing::writeFile(path, music::testing::smf(0, 96, {t}));
    ZEL_HANDLE h = zelInit(queue->handle());
    ASSERT_NE(h, nullptr);
    const auto started = std::chrono::steady_clock::now();
    ASSERT_EQ(zelPlay(h, path.c_str(), 0, nullptr, nullptr, 1.0, 0, nullptr), ZEL_OK);
    const auto ids = runUntil(h, WM_ZEL_ENDED, std::chrono::seconds(10));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_EQ(ids, (std::vector<std::uint32_t>{WM_ZEL_PLAYING, WM_ZEL_STARTED, WM_ZEL_STARTED, WM_ZEL_PLAYING,
                                               WM_ZEL_ENDED}));
    EXPECT_GT(seconds, 0.9);  // it took the song's own time, not less
    int32_t minutes = -1, secs = -1;
    EXPECT_EQ(zelGetFileDuration(h, &minutes, &secs), ZEL_OK);
    EXPECT_EQ(minutes * 60 + secs, 1);
    zelCloseDown(h);

    // What the device received: the song, not silence.
    const auto outputs = device->outputs();
    ASSERT_FALSE(outputs.empty());
    const auto& bytes = outputs.back().bytes;
    int peak = 0;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        peak = std::max(peak, std::abs(int(std::int16_t(bytes[i] | bytes[i + 1] << 8))));
    EXPECT_GT(peak, 1000);
}

TEST_F(EngineOnDevice, TheChosenCardIsOpenedAndNoCardGivesTheErrorBox) {
    zelSetPlaybackDevice(nullptr, "second card");
    ZEL_HANDLE h = zelInit(queue->handle());
    ASSERT_NE(h, nullptr);
    zelCloseDown(h);
    ASSERT_FALSE(device->outputs().empty());
    EXPECT_EQ(device->outputs().back().device, 1);

    device->setDevices({}, {"Virtual Input"});
    messages::ScriptedPresenter boxes;
    h = zelInit(queue->handle());
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(boxes.shown().size(), 1u);
    zelCloseDown(h);
}

// The device goes away in the middle of the song (unplugged, its sound server ended): the song ends
// there instead of running on in silence, the user is told, and the next Play sounds on a device again.
TEST_F(EngineOnDevice, ALostDeviceEndsTheSongAndTellsTheUser) {
    TrackBuilder t;
    t.event(0, {0xC0, 0}).note(0, 0, 60, 110, 96 * 40).end();  // twenty seconds
    music::testing::writeFile(path, music::testing::smf(0, 96, {t}));
    messages::ScriptedPresenter boxes;
    ZEL_HANDLE h = zelInit(queue->handle());
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(zelPlay(h, path.c_str(), 0, nullptr, nullptr, 1.0, 0, nullptr), ZEL_OK);
    runUntil(h, WM_ZEL_STARTED, std::chrono::seconds(5));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    device->loseOpenDevices();
    const auto lostAt = std::chrono::steady_clock::now();
    const auto ids = runUntil(h, WM_ZEL_ENDED, std::chrono::seconds(5));
    EXPECT_LT(std::chrono::steady_clock::now() - lostAt, std::chrono::seconds(1));
    ASSERT_FALSE(ids.empty());
    EXPECT_EQ(ids.back(), WM_ZEL_ENDED);
    EXPECT_EQ(boxes.texts(),
              (std::vector<std::string>{"Please check that you have a sound card and DirectX8 or "
                                        "higher installed and running properly on your system"}));
    ZEL_BOOL playing = 1;
    zelIsPlaying(h, &playing);
    EXPECT_FALSE(playing);
    // Polled again, the lost device is not reported twice.
    runUntil(h, WM_ZEL_ENDED, std::chrono::seconds(1));
    EXPECT_EQ(boxes.texts().size(), 1u);

    // Play again: a new stream on the device there is now, and the song sounds.
    const std::size_t streamsBefore = device->outputs().size();
    ASSERT_EQ(zelPlay(h, path.c_str(), 0, nullptr, nullptr, 1.0, 0, nullptr), ZEL_OK);
    runUntil(h, WM_ZEL_STARTED, std::chrono::seconds(5));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    zelCloseDown(h);
    const auto outputs = device->outputs();
    ASSERT_GT(outputs.size(), streamsBefore);
    const auto& bytes = outputs.back().bytes;
    int peak = 0;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        peak = std::max(peak, std::abs(int(std::int16_t(bytes[i] | bytes[i + 1] << 8))));
    EXPECT_GT(peak, 1000);
}

// A capture on a device that queues ahead begins with the song's first tick, not the queue's length
// later: the same attack at the same frame as fluidsynth -F of the same file.
TEST_F(EngineOnDevice, ACaptureStartsAtTheSongsFirstTick) {
    RegisteredWavetap wavetap;
    ASSERT_TRUE(wavetap.ok());
    TrackBuilder t;
    t.event(0, {0xC0, 73}).note(0, 0, 60, 100, 96).end(96);
    music::testing::writeFile(path, music::testing::smf(0, 96, {t}));
    const std::string wave = path + ".wav";
    ZEL_HANDLE h = zelInit(queue->handle());
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(zelPlay(h, path.c_str(), 0, nullptr, nullptr, 1.0, 1, wave.c_str()), ZEL_OK);
    (void)runUntil(h, WM_ZEL_STARTED, std::chrono::seconds(5));  // after the announcing end
    const auto ids = runUntil(h, WM_ZEL_ENDED, std::chrono::seconds(10));
    zelCloseDown(h);
    ASSERT_FALSE(ids.empty());
    ASSERT_EQ(ids.back(), WM_ZEL_ENDED);

    const auto data = wavetap::testing::readWave(wave).find("data").data;
    std::filesystem::remove(wave);
    std::vector<std::int16_t> ours(data.size() / 2);
    for (std::size_t i = 0; i < ours.size(); ++i)
        ours[i] = static_cast<std::int16_t>(wavetap::testing::le16(&data[2 * i]));
    const auto theirs = music::testing::fluidsynthRender(path);
    ASSERT_FALSE(theirs.empty()) << "fluidsynth -F failed";
    // The synths start voices on a 64-frame grid.
    const std::size_t ourOnset = music::testing::firstSoundFrame(ours);
    const std::size_t theirOnset = music::testing::firstSoundFrame(theirs);
    ASSERT_NE(ourOnset, SIZE_MAX) << "the capture is silent";
    EXPECT_LE(ourOnset, theirOnset + 128);
    EXPECT_GE(ourOnset + 128, theirOnset);
}
