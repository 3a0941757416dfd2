// The engine through the real SDL backend to a private PulseAudio server: the song is read back from
// the null sink's monitor.
#include "engine/include/zeldmus32/zeldmus32.h"
#include "platform/audio/audio_stream.h"
#include "platform/audio/tests/pulse/sdl_server_test.h"
#include "platform/messages/message_box.h"
#include "platform/messages/messages.h"
#include "platform/music/soundfont.h"
#include "platform/music/tests/midi_bytes.h"
#include "platform/tests/support/scripted_presenter.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

extern char** environ;

using namespace lyrovia;

using lyrovia::testing::waitFor;

namespace {

class EngineOnSdl : public lyrovia::testing::SdlServerTest {
protected:
    void SetUp() override {
        SdlServerTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_STREQ(audio::backend().name(), "sdl");
        music::setSoundfontSetting("/usr/share/sounds/sf2/TimGM6mb.sf2");
    }
};

}  // namespace

TEST_F(EngineOnSdl, ASongArrivesAtTheSinkAtItsPitchAndLength) {
    const auto dir = std::filesystem::temp_directory_path() / ("zelsdl-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string song = (dir / "a440.mid").string();
    const std::string captured = (dir / "sink.raw").string();
    music::testing::TrackBuilder t;
    t.event(0, {0xC0, 80}).note(0, 0, 69, 120, 192).end();  // square lead, A 440, one second
    music::testing::writeFile(song, music::testing::smf(0, 96, {t}));

    lyrovia::testing::SinkRecorder sink(captured);
    ASSERT_TRUE(sink.started());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    messages::ScriptedPresenter boxes;
    auto queue = messages::MessageQueue::create();
    ZEL_HANDLE engine = zelInit(queue->handle());
    ASSERT_NE(engine, nullptr);
    ASSERT_EQ(zelPlay(engine, song.c_str(), 0, nullptr, nullptr, 1.0, 0, nullptr), ZEL_OK);
    std::vector<std::uint32_t> ids;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    bool ended = false;
    while (!ended && std::chrono::steady_clock::now() < deadline) {
        zelProcessMessage(engine);
        messages::Message m;
        while (queue->take(m))
            if (m.id != WM_ZEL_NOTE && m.id != WM_ZEL_PROGRAM) {
                ids.push_back(m.id);
                ended = ended || m.id == WM_ZEL_ENDED;
            }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    zelCloseDown(engine);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    sink.finish();
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_EQ(ids, (std::vector<std::uint32_t>{WM_ZEL_PLAYING, WM_ZEL_STARTED, WM_ZEL_STARTED, WM_ZEL_PLAYING,
                                               WM_ZEL_ENDED}));

    std::ifstream in(captured, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    std::vector<float> left;
    for (std::size_t i = 0; i + 3 < bytes.size(); i += 4)
        left.push_back(std::int16_t(std::uint8_t(bytes[i]) | std::uint8_t(bytes[i + 1]) << 8) / 32768.0f);
    std::size_t first = left.size(), last = 0;
    for (std::size_t i = 0; i < left.size(); ++i)
        if (std::abs(left[i]) > 0.01f) first = std::min(first, i), last = i;
    ASSERT_LT(first, last) << "nothing arrived at the sink";
    const double seconds = double(last - first) / 44100;
    EXPECT_GT(seconds, 0.9);  // the note, then its release
    EXPECT_LT(seconds, 2.5);
    const std::vector<float> middle(left.begin() + long(first) + 11025, left.begin() + long(first) + 33075);
    EXPECT_NEAR(music::testing::dominantFrequency(middle, 44100), 440.0, 5.0);
    std::filesystem::remove_all(dir);
}
