#include "platform/music/pcm16_out.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace lyrovia::music;

namespace {

std::vector<std::int16_t> stereo(const std::vector<float>& left, const std::vector<float>& right,
                                 float gain) {
    std::vector<std::int16_t> out(left.size() * 2, 0x5555);
    writePcm16(left.data(), right.data(), gain, 2, out.data(), left.size());
    return out;
}

}  // namespace

TEST(Pcm16Out, StereoIsScaledRoundedClippedAndInterleaved) {
    // Nine frames: two groups of four and one left over, each sample with its own expected value.
    const std::vector<float> left = {0.0f, 1.0f, -1.0f, 1.5f, -1.5f, 0.5f, -0.25f, 3.0f / 32767, -2.0f};
    const std::vector<float> right = {1.0f / 32767, -1.0f / 32767, 0.1f,  -0.1f, 2.0f,
                                      0.75f,        0.0f,          -1.0f, 1.0f};
    const std::vector<std::int16_t> expected = {0,     1,     32767,  -1,     -32767, 3277,
                                                32767, -3277, -32768, 32767,  16384,  24575,
                                                -8192, 0,     3,      -32767, -32768, 32767};
    EXPECT_EQ(stereo(left, right, 1.0f), expected);

    // The gain scales before the rounding (half of full scale is 16383.5) and before the clipping.
    EXPECT_EQ(stereo({1.0f, -1.0f, 0.5f}, {0.25f, 4.0f, -4.0f}, 0.5f),
              (std::vector<std::int16_t>{16384, 4096, -16384, 32767, 8192, -32768}));
}

TEST(Pcm16Out, EveryLengthConvertsAsTheLongestDoes) {
    // The samples of a short block are those of the same frames in a longer one, whatever is left over
    // after whole groups of frames.
    std::vector<float> left, right;
    for (int i = 0; i < 13; ++i) {
        left.push_back(0.37f * float(i) - 2.0f);
        right.push_back(0.011f * float(i * i) - 0.5f);
    }
    const std::vector<std::int16_t> all = stereo(left, right, 0.8f);
    for (std::size_t frames = 0; frames < left.size(); ++frames) {
        std::vector<std::int16_t> out(left.size() * 2, 0x5555);
        writePcm16(left.data(), right.data(), 0.8f, 2, out.data(), frames);
        for (std::size_t i = 0; i < out.size(); ++i)
            EXPECT_EQ(out[i], i < frames * 2 ? all[i] : 0x5555) << frames << " frames, sample " << i;
    }
}

TEST(Pcm16Out, OtherChannelCounts) {
    const std::vector<float> left = {1.0f, 0.5f, -1.0f}, right = {0.0f, 0.5f, -2.0f};
    std::vector<std::int16_t> mono(3);
    writePcm16(left.data(), right.data(), 1.0f, 1, mono.data(), 3);
    EXPECT_EQ(mono, (std::vector<std::int16_t>{16384, 16384, -32768}));  // the mean of the two

    std::vector<std::int16_t> quad(12, 0x5555);
    writePcm16(left.data(), right.data(), 1.0f, 4, quad.data(), 3);
    EXPECT_EQ(quad, (std::vector<std::int16_t>{32767, 0, 0, 0, 16384, 16384, 0, 0, -32767, -32768, 0, 0}));
}

TEST(Pcm16Out, ScalingRoundsTiesToEvenAndClips) {
    // Eleven samples: a group of eight and three left over.
    std::vector<std::int16_t> samples = {3, 5, -3, -5, 1, -1, 32767, -32768, 7, -7, 0};
    scalePcm16(samples.data(), samples.size(), 0.5f);
    EXPECT_EQ(samples, (std::vector<std::int16_t>{2, 2, -2, -2, 0, 0, 16384, -16384, 4, -4, 0}));

    std::vector<std::int16_t> loud = {20000, -20000, 100, -100, 16384, -16385, 1, 0, 30000};
    scalePcm16(loud.data(), loud.size(), 2.0f);
    EXPECT_EQ(loud, (std::vector<std::int16_t>{32767, -32768, 200, -200, 32767, -32768, 2, 0, 32767}));
}
