// The MP3 decoder on files that are not good MP3s, and its stop.
#include "codec_fixture.h"
#include "platform/codec/lame_stream_encoder.h"
#include "platform/codec/mp3_results.h"
#include "vuzu3vav/vuzu3vav.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

using namespace lyrovia;
using namespace lyrovia::codec;

namespace {

std::string encodedTone(const lyrovia::testing::TempFolder& folder, double seconds) {
    const std::string wave = folder.write("tone.wav", codectest::toneWave({44100, 2, 16, seconds}));
    const std::string mp3 = folder.file("tone.mp3");
    ConversionControl control;
    LameStreamEncoder encoder;
    EXPECT_EQ(convertWaveToMp3(wave, mp3, 128, encoder, control), kMp3Ok);
    // Removed so that the folder holds just the MP3: the stop and full-disk tests compare its
    // whole list of names.
    std::filesystem::remove(wave);
    return mp3;
}

codectest::Bytes bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

TEST(Mp3Decoder, IsFound) { EXPECT_NE(IsMP3CodecFound(), 0); }

// Files that hold no MP3 are refused without a wave being made; a damaged MP3 decodes past a short run
// of junk (the decoder finds the next frame) and fails on a long one; none hangs or crashes.
TEST(Mp3Decoder, CorruptFilesGiveAnErrorOrWhatTheyHold) {
    lyrovia::testing::TempFolder folder;
    const codectest::Bytes good = bytesOf(encodedTone(folder, 2.0));
    // The longest run of junk below starts at byte 8000 and covers 12000, so the file must reach
    // past 20000 for the fill to stay inside it and leave good frames behind.
    ASSERT_GT(good.size(), 20000u);
    codectest::Bytes noise(40000);
    // A fixed seed gives the same noise on each run. The top byte is taken because the low bits of
    // such a generator repeat after short periods.
    std::uint32_t x = 7;
    for (auto& b : noise)
        b = std::uint8_t((x = x * 1664525u + 1013904223u) >> 24);
    // 0x55 never forms a frame's sync bits. At about 417 bytes a frame, 600 bytes spoil one or two
    // frames and 12000 nearly thirty.
    auto withJunk = [&](std::size_t length) {
        codectest::Bytes bytes = good;
        std::fill(bytes.begin() + 8000, bytes.begin() + 8000 + std::ptrdiff_t(length), 0x55);
        return bytes;
    };

    struct Case {
        const char* name;
        codectest::Bytes bytes;
        bool opens;
        int result;
        // At 128 kbit/s a second takes 16000 bytes, so the file cut at 9000 holds about 0.56
        // seconds of sound, well above its lower bound of 0.3.
        double minSeconds, maxSeconds;
    } cases[] = {
        {"empty", {}, false, kSourceInvalid, 0, 0},
        {"noise", noise, false, kSourceInvalid, 0, 0},
        {"a wave", codectest::toneWave({44100, 1, 16, 0.5}), false, kSourceInvalid, 0, 0},
        {"one frame header", codectest::Bytes(good.begin(), good.begin() + 4), false, kSourceInvalid, 0, 0},
        {"cut short", codectest::Bytes(good.begin(), good.begin() + 9000), true, kMp3Ok, 0.3, 2.1},
        {"a little junk in the middle", withJunk(600), true, kMp3Ok, 1.8, 2.1},
        {"much junk in the middle", withJunk(12000), true, kSourceInvalid, 0, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const std::string mp3 = folder.write("case.mp3", k.bytes);
        const std::string wave = folder.file("case.wav");
        EXPECT_EQ(IsConversionPossible(mp3.c_str()) != 0, k.opens);
        if (!k.opens) {
            EXPECT_EQ(GetLengthOfMp3File(mp3.c_str()), 0u);
        }
        ASSERT_EQ(ConvertMP3FileIntoWave(mp3.c_str(), wave.c_str()), k.result);
        if (k.result != kMp3Ok) {
            // A decoding that fails halfway must leave no wave either, as in the case with much
            // junk.
            EXPECT_FALSE(std::filesystem::exists(wave));
            continue;
        }
        // An unreadable wave comes back with no data, so it counts as 0 seconds and fails the
        // lower bound.
        const auto d = codectest::readWave(wave);
        const double seconds = double(d.frames()) / 44100;
        EXPECT_GE(seconds, k.minSeconds);
        EXPECT_LE(seconds, k.maxSeconds);
        // The cases share one target name; a wave left here would make the next failing case look
        // as if it had written one.
        std::filesystem::remove(wave);
    }
    EXPECT_EQ(ConvertMP3FileIntoWave(folder.file("missing.mp3").c_str(), folder.file("x.wav").c_str()),
              kSourceMissing);
    EXPECT_EQ(GetLengthOfMp3File(folder.file("missing.mp3").c_str()), 0u);
}

TEST(Mp3Decoder, StopFromAnotherThreadLeavesNoWave) {
    lyrovia::testing::TempFolder folder;
    // Ninety seconds of sound give the decoder enough work for the stop to arrive while it runs.
    const std::string mp3 = encodedTone(folder, 90.0);
    const std::string wave = folder.file("out.wav");
    int result = -1;
    std::thread worker([&] { result = ConvertMP3FileIntoWave(mp3.c_str(), wave.c_str()); });
    // The limit keeps a status stuck below 2 from hanging the test; the stop is then sent all the
    // same.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (GetStatus() < 2 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_EQ(StopConversion(), 0);
    // result is a plain int written by the worker, so it may be read only after the join.
    worker.join();
    EXPECT_EQ(result, kDecodingStopped);
    // Comparing all names also catches a temporary file left under another name.
    EXPECT_EQ(folder.names(), std::vector<std::string>{"tone.mp3"});
}

TEST(Mp3Decoder, FullDiskLeavesNoPartialWave) {
    lyrovia::testing::TempFolder folder;
    const std::string mp3 = encodedTone(folder, 5.0);
    int result = -1;
    {
        // Five seconds of 16-bit stereo at 44100 Hz need 882000 bytes, the MP3 about 80000. The
        // limit starts after the encoding and ends with this block, before the checks.
        codectest::FileSizeLimit limit(300000);  // the MP3 fits, a third of its wave does not
        result = ConvertMP3FileIntoWave(mp3.c_str(), folder.file("out.wav").c_str());
    }
    // Decoding has its own code for a full disk, 432, apart from the kDiskFull that
    // writeFailureResult gives.
    EXPECT_EQ(result, kDecodingDiskFull);
    EXPECT_EQ(folder.names(), std::vector<std::string>{"tone.mp3"});
}

// A tag frame may claim any length: one longer than the result can hold gives the longest time.
TEST(Mp3Decoder, ClaimedLengthBeyondTheResultIsCut) {
    const std::string mp3 =
        std::string(LYROVIA_SOURCE_DIR) + "/platform/codec/mp3_decoder/tests/fuzz_corpus/huge_length.mp3";
    // Checked first because a file that does not open has length 0, which would hide what this
    // test is about.
    ASSERT_NE(IsConversionPossible(mp3.c_str()), 0);
    EXPECT_EQ(GetLengthOfMp3File(mp3.c_str()), 0xFFFFFFFFu);
}
