// Capturing a song to a wave file through the registered capture effect, on the stepped output.
#include "capture/tests/wave_chunks.h"
#include "engine/src/capture_link.h"
#include "engine/tests/engine_fixture.h"
#include "engine/tests/registered_wavetap.h"
#include "platform/music/smf_loader.h"
#include "platform/music/tests/reference_render.h"
#include "platform/tests/support/scripted_presenter.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>

using lyrovia::wavetap::testing::le16;
using lyrovia::wavetap::testing::readWave;

namespace {

double songSeconds(const std::string& path) {
    auto loaded = lyrovia::music::loadSegmentFromFile(path);
    EXPECT_TRUE(loaded.segment);
    if (!loaded.segment) return 0;
    return double(loaded.segment->referenceSpan(0, loaded.segment->length, 1.0)) /
           lyrovia::music::kReferencePerSecond;
}

class CaptureTest : public EngineTest {
protected:
    std::int32_t bufferVolume() { return engine->performance()->defaultAudioPath()->buffer().volume(); }
    // Advances in steps of `stepMs` until the song's own end arrives (or the limit passes); every message
    // that arrived is kept in `seen`.
    bool runToEnd(double limitSeconds, double stepMs) {
        for (double t = 0; t < limitSeconds * 1000; t += stepMs) {
            advance(stepMs);
            if (DmoBufferEffect* effect = captureEffect(*engine)) effect->drain();
            for (const auto& m : drainAll()) {
                seen.push_back(m.id);
                if (m.id == WM_ZEL_ENDED && std::count(seen.begin(), seen.end(), WM_ZEL_STARTED)) return true;
            }
            if (engine->captureLink) {
                EXPECT_EQ(bufferVolume(), -10000);
            }
        }
        return false;
    }
    std::vector<std::uint32_t> seen;
};

}  // namespace

TEST_F(CaptureTest, DemoSongIsWrittenAsAWaveAsLongAsTheSong) {
    RegisteredWavetap wavetap;
    ASSERT_TRUE(wavetap.ok());
    init();
    const std::string songPath = std::string(LYROVIA_SOURCE_DIR) + "/samples/twinkle_twinkle.kar";
    const std::string wave = (dir / "song.wav").string();
    constexpr double kStepMs = 100;
    ASSERT_EQ(zelPlay(engine, songPath.c_str(), 0, nullptr, nullptr, 1.0, 1, wave.c_str()), ZEL_OK);
    ASSERT_TRUE(engine->captureLink);
    EXPECT_EQ(bufferVolume(), -10000);
    ASSERT_TRUE(runToEnd(songSeconds(songPath) + 10, kStepMs));

    // The announcing end comes before the start; no note is reported while the song is captured.
    const auto firstEnd = std::find(seen.begin(), seen.end(), WM_ZEL_ENDED);
    const auto playing = std::find(seen.begin(), seen.end(), WM_ZEL_PLAYING);
    const auto started = std::find(seen.begin(), seen.end(), WM_ZEL_STARTED);
    EXPECT_TRUE(firstEnd < playing && firstEnd < started);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), WM_ZEL_NOTE), 0);
    EXPECT_FALSE(engine->captureLink);
    EXPECT_EQ(bufferVolume(), 0);

    // Complete as soon as the end was reported.
    const auto chunks = readWave(wave);
    ASSERT_TRUE(chunks.valid);
    ZEL_WAVEFORMAT format{};
    ASSERT_EQ(zelGetWaveFormat(engine, &format), ZEL_OK);
    const auto& fmt = chunks.find("fmt ").data;
    ASSERT_GE(fmt.size(), 16u);
    EXPECT_EQ(le16(&fmt[0]), 1);
    EXPECT_EQ(le16(&fmt[2]), format.channels);
    EXPECT_EQ(lyrovia::wavetap::testing::le32(&fmt[4]), format.samplesPerSec);
    EXPECT_EQ(le16(&fmt[14]), 16);
    const auto& data = chunks.find("data").data;
    EXPECT_EQ(GetWaveDataSize(wave.c_str()), data.size());
    const double seconds = double(data.size()) / format.avgBytesPerSec;
    EXPECT_NEAR(seconds, songSeconds(songPath), kStepMs / 1000);

    double sumSquares = 0;
    for (std::size_t i = 0; i + 1 < data.size(); i += 2)
        sumSquares += std::pow(std::int16_t(le16(&data[i])), 2);
    EXPECT_GT(std::sqrt(sumSquares / double(data.size() / 2)), 100.0) << "the capture is silent";

    // An independent reader agrees on what the file holds.
    FILE* soxi = ::popen(("soxi -s '" + wave + "' 2>&1").c_str(), "r");
    ASSERT_TRUE(soxi);
    char line[128] = {};
    ASSERT_TRUE(std::fgets(line, sizeof line, soxi));
    EXPECT_EQ(::pclose(soxi), 0) << line;
    EXPECT_EQ(std::strtoull(line, nullptr, 10), data.size() / format.blockAlign);
}

// The sound device goes away in the middle of a capture: the capture ends there, a complete wave file
// with what it took, and the user is told.
TEST_F(CaptureTest, ALostDeviceEndsTheCaptureWithWhatItTook) {
    RegisteredWavetap wavetap;
    ASSERT_TRUE(wavetap.ok());
    init();
    lyrovia::messages::ScriptedPresenter boxes;
    const std::string songPath = std::string(LYROVIA_SOURCE_DIR) + "/samples/twinkle_twinkle.kar";
    const std::string wave = (dir / "song.wav").string();
    ASSERT_EQ(zelPlay(engine, songPath.c_str(), 0, nullptr, nullptr, 1.0, 1, wave.c_str()), ZEL_OK);
    EXPECT_FALSE(runToEnd(3, 100)) << "the song is longer than three seconds";
    ASSERT_TRUE(engine->captureLink);

    out.loseDevice();
    advance(100);
    const auto messages = drainAll();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back().id, WM_ZEL_ENDED);
    EXPECT_EQ(boxes.texts().size(), 1u);
    EXPECT_FALSE(engine->captureLink);

    const auto chunks = readWave(wave);
    ASSERT_TRUE(chunks.valid);
    const auto& data = chunks.find("data").data;
    EXPECT_EQ(GetWaveDataSize(wave.c_str()), data.size());
    const double seconds = double(data.size()) / (44100 * 4);
    EXPECT_GT(seconds, 2.5);
    EXPECT_LT(seconds, 3.5);
}

// A capture ends where the song does, to the frame, however often its owner polls for the end: the same
// song captured with polls 10 ms to a quarter of a second apart gives the same wave, as long as the song
// at the tempo it was captured at.
TEST_F(CaptureTest, EveryCaptureOfASongEndsAtTheSongsLastFrame) {
    RegisteredWavetap wavetap;
    ASSERT_TRUE(wavetap.ok());
    init();
    // Two beats at 100 bpm, slowing to 84 for two more, the last note held to the end.
    lyrovia::music::testing::TrackBuilder t;
    t.tempo(0, 600000).event(0, {0xC0, 0}).note(0, 0, 60, 100, 96).note(0, 0, 64, 100, 96);
    t.tempo(0, 714286).note(0, 0, 67, 100, 96).note(0, 0, 72, 100, 96);
    const std::string songPath = song("short.mid", {t.end()});
    constexpr double kTempo = 1.5;
    const double songFrames = songSeconds(songPath) / kTempo * 44100;
    std::vector<std::size_t> lengths;
    for (double pollMs : {10.0, 37.0, 100.0, 250.0, 61.0}) {
        SCOPED_TRACE(pollMs);
        const std::string wave = (dir / ("song" + std::to_string(lengths.size()) + ".wav")).string();
        ASSERT_EQ(zelPlay(engine, songPath.c_str(), 0, nullptr, nullptr, kTempo, 1, wave.c_str()), ZEL_OK);
        seen.clear();
        ASSERT_TRUE(runToEnd(10, pollMs));
        const auto chunks = readWave(wave);
        ASSERT_TRUE(chunks.valid);
        lengths.push_back(chunks.find("data").data.size() / 4);
        EXPECT_NEAR(double(lengths.back()), songFrames, 1.0);
    }
    EXPECT_EQ(std::count(lengths.begin(), lengths.end(), lengths.front()), std::ptrdiff_t(lengths.size()))
        << testing::PrintToString(lengths);
}

TEST_F(CaptureTest, WithoutAWaveFileCaptureIsSwitchedOffAgain) {
    RegisteredWavetap wavetap;
    ASSERT_TRUE(wavetap.ok());
    init();
    const std::string song = plainSong("a.mid", 8);
    const std::string tooLong = dir.string() + "/" + std::string(260 - dir.string().size() - 1, 'x');
    EXPECT_EQ(zelPlay(engine, song.c_str(), 0, nullptr, nullptr, 1.0, 1, tooLong.c_str()),
              ZEL_INVALID_ARGUMENT);
    EXPECT_EQ(zelPlay(engine, song.c_str(), 0, nullptr, nullptr, 1.0, 1, ""), ZEL_INVALID_ARGUMENT);
    ASSERT_EQ(play(song), ZEL_OK);
    drain();
    for (const std::optional<std::string>& name :
         {std::optional<std::string>(), std::optional<std::string>("")}) {
        engine->waveFile = name;
        engine->captureActive = true;
        EXPECT_EQ(activateSaveAsWave(*engine), ZEL_FAILED);
        EXPECT_FALSE(engine->captureLink);
        EXPECT_FALSE(engine->captureActive);
        EXPECT_EQ(bufferVolume(), 0);
        EXPECT_FALSE(engine->performance()->defaultAudioPath()->buffer().effect(0));
    }
}

TEST_F(CaptureTest, UnregisteredEffectWritesNoFileButTheSongStillEnds) {
    lyrovia::testing::ScratchFolder emptyRegistry;
    init();
    const std::string wave = (dir / "none.wav").string();
    ASSERT_EQ(zelPlay(engine, plainSong("a.mid", 4).c_str(), 0, nullptr, nullptr, 1.0, 1, wave.c_str()),
              ZEL_OK);
    EXPECT_TRUE(runToEnd(10, 100));
    EXPECT_FALSE(std::filesystem::exists(wave));
}

// Repeated notes reach the wave whole, from its first sample: per note the energy of fluidsynth -F's
// render of the same file.
TEST_F(CaptureTest, RepeatedNotesAreCapturedWhole) {
    RegisteredWavetap wavetap;
    ASSERT_TRUE(wavetap.ok());
    init();
    constexpr std::size_t kQuarter = 22050;
    lyrovia::music::testing::TrackBuilder t;
    t.event(0, {0xC0, 73});
    for (int i = 0; i < 8; ++i)
        t.note(0, 0, 60, 100, 96);
    const std::string songPath = song("repeated.mid", {t.end(96)});
    const std::string wave = (dir / "repeated.wav").string();
    ASSERT_EQ(zelPlay(engine, songPath.c_str(), 0, nullptr, nullptr, 1.0, 1, wave.c_str()), ZEL_OK);
    ASSERT_TRUE(runToEnd(10, 100));

    const auto data = readWave(wave).find("data").data;
    std::vector<std::int16_t> ours(data.size() / 2);
    for (std::size_t i = 0; i < ours.size(); ++i)
        ours[i] = static_cast<std::int16_t>(le16(&data[2 * i]));
    const auto theirs = lyrovia::music::testing::fluidsynthRender(songPath);
    ASSERT_FALSE(theirs.empty()) << "fluidsynth -F failed";
    const std::size_t ourOnset = lyrovia::music::testing::firstSoundFrame(ours);
    const std::size_t theirOnset = lyrovia::music::testing::firstSoundFrame(theirs);
    ASSERT_NE(ourOnset, SIZE_MAX) << "the capture is silent";
    EXPECT_LE(ourOnset, theirOnset + 128);
    EXPECT_GE(ourOnset + 128, theirOnset);
    const auto expected = lyrovia::music::testing::slotEnergies(theirs, theirOnset, kQuarter, 8);
    const auto energies = lyrovia::music::testing::slotEnergies(ours, ourOnset, kQuarter, 8);
    for (std::size_t n = 0; n < energies.size(); ++n)
        EXPECT_NEAR(energies[n] / expected[n], 1.0, 0.1) << "note " << n + 1;
}

// A capture whose file cannot be written loses the song's audio: it ends at once with an abort instead
// of playing on to an end that would look like success, and leaves no file behind.
TEST_F(CaptureTest, ACaptureThatLosesAudioEndsWithAnAbort) {
    RegisteredWavetap wavetap;
    ASSERT_TRUE(wavetap.ok());
    init();
    const std::string wave = (dir / "no such folder" / "song.wav").string();
    ASSERT_EQ(zelPlay(engine, plainSong("a.mid", 40).c_str(), 0, nullptr, nullptr, 1.0, 1, wave.c_str()),
              ZEL_OK);  // twenty seconds
    for (int step = 0; step < 20 && std::count(seen.begin(), seen.end(), WM_ZEL_ABORTED) == 0; ++step) {
        advance(100);
        if (DmoBufferEffect* effect = captureEffect(*engine)) effect->drain();
        for (const auto& m : drainAll())
            seen.push_back(m.id);
    }
    EXPECT_EQ(std::count(seen.begin(), seen.end(), WM_ZEL_ABORTED), 1);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), WM_ZEL_ENDED), 1);  // only the announcing one
    EXPECT_FALSE(engine->captureLink);
    EXPECT_EQ(bufferVolume(), 0);
    ZEL_BOOL playing = 1;
    EXPECT_EQ(zelIsPlaying(engine, &playing), ZEL_OK);
    EXPECT_FALSE(playing);
    EXPECT_FALSE(std::filesystem::exists(wave));
}

TEST_F(EngineTest, WaveFormatNeedsALoadedSong) {
    ZEL_WAVEFORMAT format{};
    EXPECT_EQ(zelGetWaveFormat(nullptr, &format), ZEL_FAILED);
    init();
    EXPECT_EQ(zelGetWaveFormat(engine, &format), ZEL_FAILED);
    ASSERT_EQ(play(plainSong("a.mid", 4)), ZEL_OK);
    ASSERT_EQ(zelGetWaveFormat(engine, &format), ZEL_OK);
    EXPECT_EQ(format.formatTag, 1);
    EXPECT_EQ(format.channels, 2);
    EXPECT_EQ(format.samplesPerSec, 44100u);
    EXPECT_EQ(format.bitsPerSample, 16);
    EXPECT_EQ(format.blockAlign, 4);
    EXPECT_EQ(format.avgBytesPerSec, 176400u);
}

// A capture renders on the offline output by itself, without the device's clock; the same song played
// afterwards sounds on the device again, not on the silent output of the capture.
TEST_F(CaptureTest, ACaptureRendersOfflineAndTheSongThenPlaysOnTheDevice) {
    RegisteredWavetap wavetap;
    ASSERT_TRUE(wavetap.ok());
    lyrovia::music::setCaptureOutputProvider(nullptr);
    init();
    const std::string songPath = plainSong("a.mid", 8);  // four seconds
    const std::string wave = (dir / "a.wav").string();
    const int streams = out.openStreams();
    ASSERT_EQ(zelPlay(engine, songPath.c_str(), 0, nullptr, nullptr, 1.0, 1, wave.c_str()), ZEL_OK);
    bool ended = false, started = false;
    // The stepped device is never advanced: only the offline output can bring the song to its end.
    for (int i = 0; i < 1000 && !ended; ++i) {
        zelProcessMessage(engine);
        for (const auto& m : drainAll()) {
            started = started || m.id == WM_ZEL_STARTED;
            ended = ended || (started && m.id == WM_ZEL_ENDED);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(ended) << "the capture did not end without the device";
    EXPECT_EQ(out.openStreams(), streams - 1) << "the capture held a device stream";
    EXPECT_EQ(readWave(wave).find("data").data.size(), 4u * 44100 * 4);

    ASSERT_EQ(play(songPath), ZEL_OK);
    EXPECT_EQ(out.openStreams(), streams);
    drain();
    advance(1000);
    int32_t minutes = 0, seconds = 0, position = 0;
    ASSERT_EQ(zelGetTime(engine, &minutes, &seconds, &position), ZEL_OK);
    EXPECT_GT(position, 0) << "the device's clock does not move the song";
}
