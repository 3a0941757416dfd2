// Wave -> MP3 through both encoders: the MP3 decodes back to the source's length and sound (checked with
// our decoder and with the mpg123 program), and a conversion that fails or is stopped leaves no file.
#include "codec_fixture.h"
#include "platform/codec/lame_stream_encoder.h"
#include "platform/codec/mp3_results.h"
#include "platform/codec/wave_to_mp3.h"
#include "riredar3/riredar3.h"
#include "vuzu3vav/vuzu3vav.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

using namespace lyrovia;
using namespace lyrovia::codec;
using codectest::Tone;

namespace {

enum class Encoder { Lame, System };
const char* nameOf(Encoder e) { return e == Encoder::Lame ? "LAME" : "system"; }

int encode(Encoder e, const std::string& wave, const std::string& mp3, int kbps) {
    if (e == Encoder::System) return ConvertWaveFileToMp3(wave.c_str(), mp3.c_str(), kbps * 1000);
    ConversionControl control;
    LameStreamEncoder encoder;
    return convertWaveToMp3(wave, mp3, kbps, encoder, control);
}

std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

constexpr std::size_t kFrame = 1152;

// Stops the conversion after its third block.
class StoppingEncoder final : public Mp3BlockEncoder {
public:
    explicit StoppingEncoder(ConversionControl& control) : control_(control) {}
    int start(const WaveFormat& f, int kbps, Mp3Output& out) override { return inner_.start(f, kbps, out); }
    std::size_t samplesPerChunk() const override { return inner_.samplesPerChunk(); }
    int encode(const std::int16_t* s, std::size_t n) override {
        if (++blocks_ == 3) control_.stopRequested.store(true);
        return inner_.encode(s, n);
    }
    int finish() override { return inner_.finish(); }
    int blocks_ = 0;

private:
    ConversionControl& control_;
    LameStreamEncoder inner_;
};

}  // namespace

// Both encoders, an MPEG-1 and an MPEG-2 source (8-bit mono widened to 16 bits): the MP3 carries the
// exact length, so both decoders give back the source's sample count within one frame, and the tone.
TEST(WaveToMp3, DecodesBackToTheSourcesLengthAndSound) {
    lyrovia::testing::TempFolder folder;
    struct Case {
        Encoder encoder;
        Tone tone;
        int kbps;
    } cases[] = {
        {Encoder::Lame, {44100, 2, 16, 3.3}, 128},
        {Encoder::System, {44100, 2, 16, 3.3}, 128},
        {Encoder::Lame, {22050, 1, 8, 2.7}, 64},
        {Encoder::System, {22050, 1, 8, 2.7}, 64},
    };
    ASSERT_TRUE(lyrovia::testing::onPath("mpg123")) << "the mpg123 program is the independent check";
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(nameOf(k.encoder)) + " at " + std::to_string(k.tone.rate) + " Hz");
        const std::string wave = folder.write("tone.wav", codectest::toneWave(k.tone));
        const std::string mp3 = folder.file("tone.mp3");
        ASSERT_EQ(encode(k.encoder, wave, mp3, k.kbps), kMp3Ok);

        const unsigned ms = GetLengthOfMp3File(mp3.c_str());
        EXPECT_NEAR(double(ms), k.tone.seconds * 1000, 1000.0 * kFrame / k.tone.rate);
        ASSERT_EQ(ConvertMP3FileIntoWave(mp3.c_str(), folder.file("ours.wav").c_str()), kMp3Ok);
        ASSERT_TRUE(codectest::decodeWithMpg123(mp3, folder.file("mpg123.wav")));
        for (const char* decoded : {"ours.wav", "mpg123.wav"}) {
            const auto d = codectest::readWave(folder.file(decoded));
            SCOPED_TRACE(decoded);
            EXPECT_EQ(d.format.samplesPerSec, k.tone.rate);
            EXPECT_EQ(d.format.channels, k.tone.channels);
            EXPECT_NEAR(double(d.frames()), double(k.tone.frames()), double(kFrame));
            EXPECT_NEAR(d.level(), 0.5 / std::sqrt(2.0), 0.05) << "the tone's level";
        }
        EXPECT_EQ(contents(folder.file("ours.wav")).size(), contents(folder.file("mpg123.wav")).size());
    }
}

TEST(WaveToMp3, ProgressRisesToTheWholeAndTheEncoderReportsIt) {
    lyrovia::testing::TempFolder folder;
    const std::string wave = folder.write("tone.wav", codectest::toneWave({44100, 2, 16, 2.0}));
    ConversionControl control;
    LameStreamEncoder encoder;
    ASSERT_EQ(convertWaveToMp3(wave, folder.file("a.mp3"), 128, encoder, control), kMp3Ok);
    EXPECT_EQ(control.percent.load(), 100);
    ASSERT_EQ(ConvertWaveFileToMp3(wave.c_str(), folder.file("b.mp3").c_str(), 128000), kMp3Ok);
    EXPECT_EQ(GetStatusWavToMP3(), 100);
}

// A stop ends the conversion after the block it asked in: nothing of the new MP3 is left, and a target
// that was there before stays as it was.
TEST(WaveToMp3, StopLeavesNoFileAndTheOldTargetWhole) {
    for (bool targetBefore : {false, true}) {
        lyrovia::testing::TempFolder folder;
        const std::string wave = folder.write("tone.wav", codectest::toneWave({44100, 2, 16, 3.0}));
        const std::string mp3 = folder.file("out.mp3");
        if (targetBefore) folder.write("out.mp3", std::string("old mp3"));
        ConversionControl control;
        StoppingEncoder encoder(control);
        EXPECT_EQ(convertWaveToMp3(wave, mp3, 128, encoder, control), kEncodingStopped);
        EXPECT_EQ(encoder.blocks_, 3);
        EXPECT_GT(control.percent.load(), 0);
        EXPECT_LT(control.percent.load(), 100);
        auto names = folder.names();
        std::sort(names.begin(), names.end());
        const std::vector<std::string> expected = targetBefore
                                                      ? std::vector<std::string>{"out.mp3", "tone.wav"}
                                                      : std::vector<std::string>{"tone.wav"};
        EXPECT_EQ(names, expected);
        if (targetBefore) {
            EXPECT_EQ(contents(mp3), "old mp3");
        }
    }
}

// The system encoder's stop comes from another thread while its conversion runs.
TEST(WaveToMp3, SystemEncoderStopsFromAnotherThread) {
    lyrovia::testing::TempFolder folder;
    const std::string wave = folder.write("tone.wav", codectest::toneWave({44100, 2, 16, 60.0}));
    const std::string mp3 = folder.file("out.mp3");
    int result = -1;
    std::thread worker([&] { result = ConvertWaveFileToMp3(wave.c_str(), mp3.c_str(), 128000); });
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (GetStatusWavToMP3() < 2 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(StopConversionWavToMP3(), 0);
    worker.join();
    EXPECT_EQ(result, kEncodingStopped);
    EXPECT_EQ(folder.names(), std::vector<std::string>{"tone.wav"});
}

TEST(WaveToMp3, SourcesThatCannotBeEncodedAreNamed) {
    lyrovia::testing::TempFolder folder;
    const std::string good = folder.write("good.wav", codectest::toneWave({44100, 2, 16, 0.5}));
    auto wave24 = codectest::toneWave({44100, 2, 16, 0.5});
    wave24[34] = 24;  // bits per sample
    const std::string text = folder.write("text.wav", std::string("RIFF....WAVEnothing of a wave"));
    const std::string deep = folder.write("deep.wav", wave24);
    const std::string low = folder.write("low.wav", codectest::toneWave({22050, 1, 16, 0.5}));
    struct Case {
        std::string wave;
        int kbps;
        int expected;
    } cases[] = {
        {folder.file("missing.wav"), 128, kSourceMissing},
        {text, 128, kSourceInvalid},
        {deep, 128, kSourceInvalid},
        {low, 192, kBitRateNotForWave},
        {good, 100, kEncoderInitFailed},
    };
    for (Encoder e : {Encoder::Lame, Encoder::System})
        for (const Case& k : cases) {
            // The system encoder checks the format and the bit rate before it starts: 24 bits is no width
            // and 100 kbit/s no rate it has.
            int expected = k.expected;
            if (e == Encoder::System && k.kbps == 100) expected = kBitRateNotForWave;
            if (e == Encoder::System && k.wave == deep) expected = kFormatNotEncodable;
            EXPECT_EQ(encode(e, k.wave, folder.file("out.mp3"), k.kbps), expected)
                << nameOf(e) << " " << k.wave;
            EXPECT_FALSE(std::filesystem::exists(folder.file("out.mp3")));
        }
}

// A folder the MP3 cannot be made in gives its own code; a read-only target file in a writable folder is
// replaced, as the export makes such a target writable first.
TEST(WaveToMp3, TargetsThatCannotBeWritten) {
    lyrovia::testing::TempFolder folder;
    const std::string wave = folder.write("tone.wav", codectest::toneWave({44100, 1, 16, 0.5}));
    for (Encoder e : {Encoder::Lame, Encoder::System}) {
        SCOPED_TRACE(nameOf(e));
        EXPECT_EQ(encode(e, wave, folder.file("no/such/folder/out.mp3"), 128), kTargetNotCreated);
        EXPECT_EQ(encode(e, wave, folder.file("tone.wav/out.mp3"), 128), kTargetNotCreated);

        const std::string locked = folder.write("locked.mp3", std::string("old"));
        ::chmod(locked.c_str(), 0444);
        EXPECT_EQ(encode(e, wave, locked, 128), kMp3Ok);
        EXPECT_TRUE(IsConversionPossible(locked.c_str()));
        std::filesystem::remove(locked);

        if (::geteuid() != 0) {  // the superuser writes into read-only folders
            const std::string shut = folder.file("shut");
            std::filesystem::create_directory(shut);
            ::chmod(shut.c_str(), 0555);
            EXPECT_EQ(encode(e, wave, shut + "/out.mp3", 128), kTargetNotCreated);
            EXPECT_TRUE(std::filesystem::is_empty(shut));
            ::chmod(shut.c_str(), 0755);
        }
    }
}

// A disk that fills up in the middle: the conversion says so, leaves no part of the MP3 behind and keeps
// the old target.
TEST(WaveToMp3, FullDiskLeavesNoPartialFile) {
    lyrovia::testing::TempFolder folder;
    const std::string wave = folder.write("tone.wav", codectest::toneWave({44100, 2, 16, 10.0}));
    const std::string mp3 = folder.file("out.mp3");
    for (Encoder e : {Encoder::Lame, Encoder::System}) {
        SCOPED_TRACE(nameOf(e));
        folder.write("out.mp3", std::string("old mp3"));
        int result = -1;
        {
            codectest::FileSizeLimit limit(50000);  // a third of the MP3
            result = encode(e, wave, mp3, 128);
        }
        EXPECT_EQ(result, kDiskFull);
        EXPECT_EQ(contents(mp3), "old mp3");
        auto names = folder.names();
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"out.mp3", "tone.wav"}));
    }
}
