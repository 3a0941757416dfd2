// Audio discs to the image recorder: track lengths, the gap rule, the audio itself, and failures.
#include "burn/tests/discora_fixture.h"
#include "platform/tests/support/scripted_presenter.h"

#include <cmath>

using namespace discoratest;

namespace {

// Root mean square difference of two runs of 16-bit samples over the shorter one, 0..1.
double difference(const Bytes& a, const Bytes& b) {
    const std::size_t n = std::min(a.size(), b.size()) / 2;
    double sum = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double d = (lyrovia::readSample16(&a[2 * i]) - lyrovia::readSample16(&b[2 * i])) / 32768.0;
        sum += d * d;
    }
    return n ? std::sqrt(sum / double(n)) : 1;
}

bool silent(const Bytes& bytes, std::size_t from) {
    return std::all_of(bytes.begin() + std::ptrdiff_t(from), bytes.end(),
                       [](std::uint8_t b) { return b == 0; });
}

}  // namespace

TEST(AudioBurn, TwoWavesAndAnMp3BecomeTracksThatDecodeBackToTheirSources) {
    BurnFolder f;
    lyrovia::messages::ScriptedPresenter boxes;
    const std::string oneSecond = writeTone(f, "one second.wav", {44100, 2, 16, 1.0});
    const std::string mono = writeTone(f, "mono 22k.WAV", {22050, 1, 16, 10.5});
    const std::string mp3 = writeMp3(f, "song.mp3", 9.0);

    ASSERT_EQ(burn({oneSecond, mono, mp3}, 2, false), DISCORA_OK);
    const BurnStatus s = currentStatus();
    EXPECT_EQ(s.State, BURN_STATE_FINISHED);
    EXPECT_EQ(s.ErrorCode, DISCORA_OK);
    EXPECT_TRUE(boxes.shown().empty());

    const AudioImage image = readAudioImage(f.file("disc"));
    ASSERT_EQ(image.trackBlocks.size(), 3u);
    // A 1-second wave is padded to the shortest track, 600 blocks, with silence after its own audio.
    EXPECT_EQ(image.trackBlocks[0], 600u);
    const Bytes first = image.track(0);
    const auto source = codectest::readWave(oneSecond);
    ASSERT_EQ(source.data.size(), 176400u);
    EXPECT_TRUE(std::equal(source.data.begin(), source.data.end(), first.begin()));
    EXPECT_TRUE(silent(first, source.data.size()));

    // 10.5 s at 22,050 Hz mono becomes 10.5 s of CD audio: 787.5 blocks, the last one filled up.
    EXPECT_NEAR(double(image.trackBlocks[1]), 788, 1);
    const Bytes second = image.track(1);
    auto expected = codectest::readWave(writeTone(f, "expected.wav", {44100, 2, 16, 10.5}));
    // Both channels carry the mono tone.
    for (std::size_t i = 0; i + 3 < expected.data.size(); i += 4) {
        expected.data[i + 2] = expected.data[i];
        expected.data[i + 3] = expected.data[i + 1];
    }
    EXPECT_LT(difference(second, expected.data), 0.02);

    // The MP3 track holds what an independent decoder makes of it.
    ASSERT_TRUE(codectest::decodeWithMpg123(mp3, f.file("mpg123.wav")));
    const auto decoded = codectest::readWave(f.file("mpg123.wav"));
    EXPECT_EQ(image.trackBlocks[2], (decoded.data.size() + 2351) / 2352);
    EXPECT_LT(difference(image.track(2), decoded.data), 0.01);

    // Any speed but "Default" sets the recorder's gap: the sheet states it, the image holds no silence for
    // it.
    EXPECT_EQ(image.pregaps, 2);
    // Nothing of the burn is left in the temporary folder.
    EXPECT_EQ(f.leftovers(), std::vector<std::string>{});
}

TEST(AudioBurn, DefaultSpeedAppendsTheGapAsSilenceInstead) {
    BurnFolder f;
    const std::string a = writeTone(f, "a.wav", {44100, 2, 16, 5.0});   // 375 blocks: padded to 600
    const std::string b = writeTone(f, "b.wav", {44100, 2, 16, 10.0});  // 750 blocks exactly
    ASSERT_EQ(burn({a, b}, DISCORA_SPEED_DEFAULT, false), DISCORA_OK);
    const AudioImage image = readAudioImage(f.file("disc"));
    EXPECT_EQ(image.trackBlocks, (std::vector<std::size_t>{600 + 150, 750 + 150}));
    EXPECT_EQ(image.pregaps, 0);
    EXPECT_TRUE(silent(image.track(0), 375 * 2352));
    EXPECT_FALSE(silent(image.track(0), 374 * 2352));
    EXPECT_TRUE(silent(image.track(1), 750 * 2352));
    EXPECT_FALSE(silent(image.track(1), 749 * 2352));
}

TEST(AudioBurn, ABadFileFailsWithItsNameAndLeavesNoImage) {
    struct Case {
        const char* name;
        std::string bytes;
        int code;
    } cases[] = {
        {"broken.mp3", std::string(5000, '\x55'), DISCORA_NOT_A_PCM_WAVE},
        {"cut.wav", std::string("RIFF\x24\0\0\0WAVEfmt ", 16), DISCORA_NOT_A_PCM_WAVE},
        {"empty data.wav", "", DISCORA_NOT_A_PCM_WAVE},
        {"adpcm.wav", "", DISCORA_CONVERSION_FAILED},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        BurnFolder f;
        lyrovia::messages::ScriptedPresenter boxes;
        if (std::string(c.name) == "empty data.wav") {
            const auto header = lyrovia::pcmWaveFileHeader(lyrovia::makePcmFormat(44100, 2, 16), 0);
            c.bytes.assign(header.begin(), header.end());
        } else if (std::string(c.name) == "adpcm.wav") {
            auto format = lyrovia::makePcmFormat(22050, 1, 16);
            format.formatTag = 2;  // MS ADPCM: not a format we convert
            const auto header = lyrovia::pcmWaveFileHeader(format, 4000);
            c.bytes.assign(header.begin(), header.end());
            c.bytes.append(4000, '\x11');
        }
        const std::string good = writeTone(f, "good.wav", {44100, 2, 16, 2.0});
        const std::string bad = f.folder().write(c.name, c.bytes);
        EXPECT_EQ(burn({good, bad}, 2, false), c.code);
        const BurnStatus s = currentStatus();
        EXPECT_EQ(s.State, BURN_STATE_FINISHED);
        EXPECT_EQ(s.ErrorCode, c.code);
        EXPECT_EQ(s.CurrentItem, 1);
        EXPECT_STREQ(s.CurrentName, c.name);
        EXPECT_FALSE(f.imageWritten());
        EXPECT_EQ(f.leftovers(), std::vector<std::string>{});
    }
}

TEST(AudioBurn, StopDuringMp3DecodingEndsInStateSix) {
    BurnFolder f;
    const std::string mp3 = writeMp3(f, "long.mp3", 60.0);
    int result = 1;
    std::thread worker([&] { result = burn({mp3}, 2, false); });
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    BurnStatus s{};
    while ((s = currentStatus()).State != BURN_STATE_DECODING_MP3 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(s.State, BURN_STATE_DECODING_MP3);
    StopCDBurningXP();
    worker.join();
    EXPECT_EQ(result, DISCORA_ABORTED);
    s = currentStatus();
    EXPECT_EQ(s.State, BURN_STATE_ABORTED);
    EXPECT_EQ(s.ErrorCode, DISCORA_ABORTED);
    EXPECT_STREQ(s.CurrentName, "long.mp3");
    EXPECT_FALSE(f.imageWritten());
    EXPECT_EQ(f.leftovers(), std::vector<std::string>{});
}

TEST(AudioBurn, StopWhileTracksAreConvertedAddedOrWrittenEndsInStateSix) {
    for (const int stopIn : {BURN_STATE_CONVERTING, BURN_STATE_ADDING, BURN_STATE_WRITING}) {
        SCOPED_TRACE(stopIn);
        BurnFolder f;
        // A wave that needs converting for the first stage, one in CD format for the others; what it holds
        // does not matter here.
        const auto format = stopIn == BURN_STATE_CONVERTING ? lyrovia::makePcmFormat(22050, 1, 16)
                                                            : lyrovia::makePcmFormat(44100, 2, 16);
        Bytes bytes(std::size_t(format.avgBytesPerSec) * 200, 0x21);
        const auto header = lyrovia::pcmWaveFileHeader(format, std::uint32_t(bytes.size()));
        bytes.insert(bytes.begin(), header.begin(), header.end());
        const std::string wave = f.folder().write("long.wav", bytes);
        int result = 1;
        std::thread worker([&] { result = burn({wave}, 1, false); });
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (currentStatus().State != stopIn && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        StopCDBurningXP();
        worker.join();
        EXPECT_EQ(result, DISCORA_ABORTED);
        EXPECT_EQ(currentStatus().State, BURN_STATE_ABORTED);
        EXPECT_FALSE(f.imageWritten());
        EXPECT_EQ(f.leftovers(), std::vector<std::string>{});
    }
}
