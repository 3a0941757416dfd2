/*
 * Tests the file writer alone, without an effect around it, using a limit small enough to reach
 * with a few blocks.
 */
#include "capture/src/capture_file.h"
#include "capture/tests/effect_fixture.h"
#include "capture/tests/wave_chunks.h"
#include "platform/tests/test_env.h"

#include <gtest/gtest.h>

using namespace lyrovia::com;
using namespace lyrovia::wavetap;
using namespace lyrovia::wavetap::testing;

// Past the 32-bit size limit the header would wrap; the file keeps the blocks that fit, whole.
TEST(CaptureFile, RefusesBlocksBeyondTheSizeLimitAndStaysValid) {
    lyrovia::testing::ScratchFolder scratch;
    const std::string path = scratch.file("full.wav");
    // The limit counts audio bytes, since exactly 10000 of them are accepted below.
    CaptureFile file(10000);
    ASSERT_TRUE(file.start(path.c_str(), WaveFormat{1, 2, 44100, 176400, 4, 16, 0}));
    const auto a = pattern(4000, 1), b = pattern(4000, 2), c = pattern(4000, 3);
    EXPECT_TRUE(file.write(a.data(), 4000));
    EXPECT_TRUE(file.write(b.data(), 4000));
    // 8000 + 4000 would pass 10000, so the block is refused whole. The refusal isn't final: the
    // next 2000 bytes fit exactly and are taken.
    EXPECT_FALSE(file.write(c.data(), 4000));
    EXPECT_TRUE(file.write(c.data(), 2000));
    file.close();
    WaveChunks w = readWave(path);
    ASSERT_TRUE(w.valid);
    std::vector<std::uint8_t> expected = a;
    expected.insert(expected.end(), b.begin(), b.end());
    expected.insert(expected.end(), c.begin(), c.begin() + 2000);
    EXPECT_EQ(w.find("data").data, expected);
    EXPECT_EQ(le32(w.find("fact").data.data()), 10000u);
}
