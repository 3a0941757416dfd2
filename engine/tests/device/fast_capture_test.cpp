// A capture renders as fast as the machine allows: the same song, with the same controls, captured on the
// offline output and at its own pace on the virtual device gives the same messages and a wave of the same
// length to the frame with the same notes.
#include "capture/tests/wave_chunks.h"
#include "engine/include/zeldmus32/zeldmus32.h"
#include "engine/tests/registered_wavetap.h"
#include "platform/audio/virtual_backend.h"
#include "platform/messages/messages.h"
#include "platform/music/offline_output.h"
#include "platform/music/soundfont.h"
#include "platform/music/tests/midi_bytes.h"
#include "platform/music/tests/reference_render.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <thread>

using namespace lyrovia;
using music::testing::TrackBuilder;

namespace {

struct Capture {
    std::vector<std::uint32_t> messages;  // without the note and program messages
    std::vector<std::int16_t> pcm;
    double seconds = 0;  // from zelPlay to the song's end
    std::vector<int> progress;
};

struct FastCapture : ::testing::Test {
    static void SetUpTestSuite() { ::setenv("LYROVIA_AUDIO", "virtual", 1); }
    void SetUp() override {
        music::setSoundfontSetting("/usr/share/sounds/sf2/TimGM6mb.sf2");
        (void)audio::backend();
        ASSERT_NE(audio::VirtualBackend::active(), nullptr);
        audio::VirtualBackend::active()->setDevices({"Virtual Output"}, {"Virtual Input"});
        dir = std::filesystem::temp_directory_path() / ("zelfast-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        music::setCaptureOutputProvider(nullptr);
        std::filesystem::remove_all(dir);
    }

    // Captures the song with a key shift, a tempo factor, a channel volume and an instrument, polling
    // every 10 ms until its end.
    Capture capture(const std::string& song, const std::string& wave) {
        Capture c;
        auto queue = messages::MessageQueue::create();
        ZEL_HANDLE h = zelInit(queue->handle());
        EXPECT_NE(h, nullptr);
        if (!h) return c;
        std::vector<std::int16_t> volumes(ZEL_MAX_TRACKS, -1);
        std::vector<std::uint16_t> instruments(ZEL_MAX_TRACKS, 0xFFFF);
        volumes[2] = 70;
        instruments[1] = 40;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(zelPlay(h, song.c_str(), 2, volumes.data(), instruments.data(), 1.25, 1, wave.c_str()),
                  ZEL_OK);
        bool started = false, ended = false;
        while (!ended && std::chrono::steady_clock::now() - start < std::chrono::seconds(20)) {
            zelProcessMessage(h);
            int32_t percent = -1;
            if (zelGetProgress(h, &percent) == ZEL_OK) c.progress.push_back(percent);
            messages::Message m;
            while (queue->take(m)) {
                if (m.id == WM_ZEL_NOTE || m.id == WM_ZEL_PROGRAM) continue;
                c.messages.push_back(m.id);
                started = started || m.id == WM_ZEL_STARTED;
                ended = ended || (started && m.id == WM_ZEL_ENDED);
            }
            if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        c.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        zelStop(h);
        zelCloseDown(h);
        const auto data = wavetap::testing::readWave(wave).find("data").data;
        c.pcm.resize(data.size() / 2);
        for (std::size_t i = 0; i < c.pcm.size(); ++i)
            c.pcm[i] = static_cast<std::int16_t>(wavetap::testing::le16(&data[2 * i]));
        return c;
    }

    std::filesystem::path dir;
};

}  // namespace

TEST_F(FastCapture, SoundsAsARealTimeCaptureInAFractionOfTheTime) {
    RegisteredWavetap wavetap;
    ASSERT_TRUE(wavetap.ok());
    // Three channels, a program change, a tempo change and a controller: about three seconds.
    TrackBuilder conductor, piano, strings, drums;
    conductor.tempo(0, 500000).tempo(192, 400000).end(192);
    piano.event(0, {0xC0, 0});
    for (int i = 0; i < 8; ++i)
        piano.note(0, 0, std::uint8_t(60 + i), 100, 48);
    piano.end();
    strings.event(0, {0xC1, 48}).event(0, {0xB1, 10, 20}).note(0, 1, 55, 90, 300).end();
    drums.note(0, 9, 36, 120, 24).note(72, 9, 38, 120, 24).note(72, 9, 42, 100, 24).end();
    const std::string song = (dir / "song.mid").string();
    music::testing::writeFile(song, music::testing::smf(1, 96, {conductor, piano, strings, drums}));

    music::setCaptureOutputProvider(&music::outputProvider());  // the virtual device, in real time
    const Capture real = capture(song, (dir / "real.wav").string());
    music::setCaptureOutputProvider(nullptr);  // the offline output
    const Capture fast = capture(song, (dir / "fast.wav").string());

    EXPECT_EQ(fast.messages, real.messages);
    ASSERT_FALSE(real.pcm.empty());
    EXPECT_EQ(fast.pcm.size(), real.pcm.size()) << "not the same length to the frame";
    const double songSeconds = double(real.pcm.size() / 2) / 44100;
    EXPECT_GT(real.seconds, songSeconds);
    EXPECT_LT(fast.seconds, songSeconds) << "the fast capture took the song's own time";
    EXPECT_FALSE(fast.progress.empty());
    for (std::size_t i = 1; i < fast.progress.size(); ++i)
        EXPECT_GE(fast.progress[i], fast.progress[i - 1]);

    // The same notes. Not to the sample: FluidSynth starts a note on its own 64-frame grid, and where the
    // song's first tick falls on that grid differs from one real-time capture to the next (two of them
    // differ from each other as much as either differs from the fast one; fast captures are identical).
    // So: the first sound within one grid step, and the energy of every 100 ms within 10 %.
    const std::size_t fastOnset = music::testing::firstSoundFrame(fast.pcm);
    const std::size_t realOnset = music::testing::firstSoundFrame(real.pcm);
    ASSERT_NE(realOnset, SIZE_MAX) << "the capture is silent";
    EXPECT_LE(fastOnset, realOnset + 64);
    EXPECT_GE(fastOnset + 64, realOnset);
    const int slots = int(real.pcm.size() / 2 / 4410);
    const auto slotsReal = music::testing::slotEnergies(real.pcm, 0, 4410, slots);
    const auto slotsFast = music::testing::slotEnergies(fast.pcm, 0, 4410, slots);
    const double peak = *std::max_element(slotsReal.begin(), slotsReal.end());
    for (int i = 0; i < slots; ++i)
        EXPECT_LT(std::abs(slotsReal[i] - slotsFast[i]) / (slotsReal[i] + slotsFast[i] + 0.01 * peak), 0.1)
            << "slot " << i << ": " << slotsReal[i] << " in real time, " << slotsFast[i] << " fast";

    // Rendered again, fast, the song is the same to the sample.
    const Capture again = capture(song, (dir / "again.wav").string());
    EXPECT_TRUE(again.pcm == fast.pcm) << "two fast captures differ";
}
