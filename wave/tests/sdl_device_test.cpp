// ZELWAVE through the real SDL backend, against a private PulseAudio server: a null sink read back from
// its monitor, and a sine source as the microphone.
#include "platform/audio/audio_stream.h"
#include "platform/audio/tests/pulse/sdl_server_test.h"
#include "platform/messages/message_box.h"
#include "platform/tests/support/scripted_presenter.h"
#include "wave/tests/wave_fixture.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <thread>

extern char** environ;

// libpulse keeps a few small allocations for the life of the process; they are not ours to free.
extern "C" const char* __lsan_default_suppressions() { return "leak:libpulse.so\n"; }

using namespace wavetest;
using lyrovia::audio::makePcmFormat;

using lyrovia::testing::waitFor;

namespace {

// Rising zero crossings per second of one channel of 16-bit PCM, over the part that is not silent.
struct Sound {
    double pitch = 0;
    double seconds = 0;
    int peak = 0;
};
Sound analyse(const Bytes& pcm, int rate, int channels) {
    std::vector<int> v;
    for (std::size_t i = 0; i + 1 < pcm.size(); i += 2 * std::size_t(channels))
        v.push_back(std::int16_t(pcm[i] | pcm[i + 1] << 8));
    std::size_t first = v.size(), last = 0;
    Sound s;
    for (std::size_t i = 0; i < v.size(); ++i) {
        s.peak = std::max(s.peak, std::abs(v[i]));
        if (std::abs(v[i]) > 300) {
            first = std::min(first, i);
            last = i;
        }
    }
    if (first >= last) return s;
    int crossings = 0;
    for (std::size_t i = first + 1; i <= last; ++i)
        crossings += v[i - 1] < 0 && v[i] >= 0;
    s.seconds = double(last - first) / rate;
    s.pitch = crossings / s.seconds;
    return s;
}

class SdlDeviceTest : public lyrovia::testing::SdlServerTest {
protected:
    void SetUp() override {
        SdlServerTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_STREQ(lyrovia::audio::backend().name(), "sdl");
        AudioSetPlaybackDevice(-1);
        AudioSetRecordingDevice(-1);
        AudioSetEchoDelay(10);
    }
    // Real time: hands messages to the library until `done` or the timeout.
    void runFor(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (!done() && std::chrono::steady_clock::now() < end)
            window_.pump(), std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    TempDir dir_;
    Window window_;
    lyrovia::messages::ScriptedPresenter boxes_;
};

TEST_F(SdlDeviceTest, APlayedWaveArrivesAtTheSink) {
    const int rate = 44100;
    std::vector<int> tone;
    for (int i = 0; i < rate; ++i) {
        const int v = int(std::lround(16000 * std::sin(2 * M_PI * 440 * i / rate)));
        tone.push_back(v);
        tone.push_back(v);
    }
    const std::string path = dir_.file("tone.wav");
    writeFile(path, waveBytes(makePcmFormat(rate, 2, 16), samples16(tone)));
    const std::string captured = dir_.file("sink.raw");
    lyrovia::testing::SinkRecorder sink(captured);
    ASSERT_TRUE(sink.started());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_EQ(AudioPlayFile(window_.handle(), path.c_str()), 1) << ::testing::PrintToString(boxes_.texts());
    runFor([&] { return window_.playClosed > 0; }, std::chrono::seconds(10));
    EXPECT_EQ(window_.playClosed, 1);
    EXPECT_EQ(window_.playDone, int((rate * 4 + 21503) / 21504));
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    sink.finish();
    const Sound s = analyse(readFile(captured), rate, 2);
    EXPECT_NEAR(s.pitch, 440, 5);
    EXPECT_NEAR(s.seconds, 1.0, 0.1);
    EXPECT_NEAR(s.peak, 16000, 800);
}

TEST_F(SdlDeviceTest, ARecordingFromTheSineSourceHoldsItsTone) {
    const std::string target = dir_.file("mic.wav");
    ASSERT_EQ(AudioStartRecord(window_.handle(), target.c_str(), 44100, 1, 16, 5512 * 2, 0, 0), 1)
        << ::testing::PrintToString(boxes_.texts());
    // About a second of sound; the server may take a moment to start the source.
    runFor([&] { return window_.recData >= 8; }, std::chrono::seconds(15));
    AudioStopRecord();
    runFor([&] { return window_.recClosed > 0; }, std::chrono::seconds(5));
    ASSERT_EQ(window_.recClosed, 1);
    const Bytes file = readFile(target);
    ASSERT_GT(file.size(), 46u);
    const Sound s = analyse(Bytes(file.begin() + 46, file.end()), 44100, 1);
    EXPECT_NEAR(s.pitch, 440, 5);
    EXPECT_GT(s.seconds, 0.7);
    EXPECT_GT(s.peak, 3000);
}

}  // namespace
