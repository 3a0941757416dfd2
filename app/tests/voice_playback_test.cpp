// A performance played in the window on the real engine and the virtual device: the voice read from the
// performance file plays with the song, in step by the vocal offset, and stops with the song, whether
// the singer stops it or it ends.
#include "app/main_window/quillon.h"
#include "app/services/engine_library.h"
#include "app/tests/player_window_fixture.h"
#include "platform/audio/virtual_backend.h"
#include "platform/core/wave_format.h"
#include "platform/fs/fs.h"

#include <QSlider>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace lyrovia::gui {
namespace {

using testing::kProgramDir;
using testing::waitFor;

// A drum song of a little over six seconds.
const std::string kSong =
    std::string(LYROVIA_SOURCE_DIR) + "/platform/music/tests/fuzz/corpus/smf_segment/notes_drums.mid";
constexpr std::uint32_t kVoiceRate = 22050;

std::string le32(std::uint32_t v) {
    return {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char(v >> 24)};
}

class VoicePlaybackTest : public testing::PlayerWindowTest {
protected:
    // A performance of the drum song with a voice of `seconds` (a loud square wave, so its level shows).
    std::string makePerformance(int seconds) {
        std::string data;
        for (std::uint32_t i = 0; i < kVoiceRate * std::uint32_t(seconds); ++i) {
            const std::int16_t s = (i / 50) % 2 ? 20000 : -20000;
            data += char(s & 0xFF);
            data += char((s >> 8) & 0xFF);
        }
        const auto header = pcmWaveFileHeader(makePcmFormat(kVoiceRate, 1, 16), std::uint32_t(data.size()));
        const std::string voice = std::string(header.begin(), header.end()) + data;
        const std::string path = home_.filePath("take.pfc").toStdString();
        std::ofstream(path, std::ios::binary)
            << fs::readFile(kSong).value_or("") << "Qxpf" << le32(std::uint32_t(voice.size())) << voice;
        return path;
    }
    // The device stream of the voice (the last mono one opened), if there is one.
    static std::optional<audio::VirtualBackend::OutputRecord> voiceOutput() {
        std::optional<audio::VirtualBackend::OutputRecord> voice;
        for (const auto& out : audio::VirtualBackend::active()->outputs())
            if (out.format.channels == 1 && out.format.sampleRate == kVoiceRate) voice = out;
        return voice;
    }
    // The drum song has all its channels in one track: opening it says that it was split, and nothing else.
    void expectNoBoxes() {
        for (const std::string& text : boxes_.texts())
            if (text.rfind("Since the MIDI file", 0) != 0) ADD_FAILURE() << text;
    }
    static double seconds(const audio::VirtualBackend::OutputRecord& r) {
        return double(r.bytes.size()) / r.format.bytesPerSecond();
    }
};

TEST_F(VoicePlaybackTest, TheVoicePlaysWithTheSongAndStopsWithIt) {
    auto w = openWindow(makePerformance(10));
    ASSERT_FALSE(w->state().RecordedVoicePath.empty()) << "the voice is read from the performance file";
    audio::VirtualBackend* backend = audio::VirtualBackend::active();
    ASSERT_NE(backend, nullptr);

    for (const char* end : {"Stop", "the song's end"}) {
        SCOPED_TRACE(end);
        backend->clearOutputs();
        w->PlayButtonClick();
        EXPECT_TRUE(w->state().VoicePlaying);
        EXPECT_TRUE(w->state().SyncTiming);
        // The voice's device plays while the song does, and the player's poll shows its level.
        ASSERT_TRUE(waitFor([&] { return w->state().RecLedLevel > 0; }, 3000));
        ASSERT_TRUE(waitFor([&] { return voiceOutput() && seconds(*voiceOutput()) > 0.3; }, 3000));
        EXPECT_TRUE(voiceOutput()->open);

        if (std::string(end) == "Stop")
            w->StopButtonClick();
        else
            ASSERT_TRUE(waitFor([&] { return !w->state().Playing; }, 12000));
        EXPECT_FALSE(w->state().VoicePlaying);
        EXPECT_EQ(w->state().RecLedLevel, 0);
        ASSERT_TRUE(waitFor([&] { return !voiceOutput()->open; }, 2000)) << "the voice's device is closed";
        // Stopped with the song: not played on to its own end.
        EXPECT_LT(seconds(*voiceOutput()), 8.0);
    }
    expectNoBoxes();
}

// Two steps of the vocal offset move the voice by 600 ms against the song, as the device plays them: the
// song's time (from the engine, which counts what its device has played) and the voice's stream are read
// at one moment, and the voice is 600 ms further behind (song first) or ahead (voice first) than with no
// offset.
TEST_F(VoicePlaybackTest, TwoStepsOfTheVocalOffsetMoveTheVoiceBy600Ms) {
    // The drum song runs at 120 beats a minute: 1536 units of music time a second.
    constexpr double kMusicTimePerSecond = 1536.0;
    auto w = openWindow(makePerformance(10));
    auto lead = [&](int steps) {
        w->OffsetForm->PlaybackDistanceSlider->setValue(steps);
        EXPECT_EQ(w->state().VocalOffset, steps);
        w->PlayButtonClick();
        testing::pause(1500);
        // Both read while the device clock stands, so that no tick falls between the two readings.
        audio::VirtualBackend* backend = audio::VirtualBackend::active();
        if (backend) backend->setManualClock(true);
        std::int32_t minutes = 0, secs = 0, musicTime = 0;
        engine().zelGetTime(w->state().EngineHandle, &minutes, &secs, &musicTime);
        const auto voice = voiceOutput();
        if (backend) backend->setManualClock(false);
        w->StopButtonClick();
        waitFor([&] { return !voiceOutput()->open; }, 2000);
        return voice ? musicTime / kMusicTimePerSecond - seconds(*voice) : -100.0;
    };
    const double none = lead(0), songFirst = lead(2), voiceFirst = lead(-2);
    EXPECT_NEAR(songFirst - none, 0.6, 0.12);
    // A song that follows its voice starts once the engine has taken it in, which adds to the lead.
    EXPECT_GT(none - voiceFirst, 0.6 - 0.12);
    EXPECT_LT(none - voiceFirst, 0.6 + 0.3);
    expectNoBoxes();
}

}  // namespace
}  // namespace lyrovia::gui
