/*
 * Checks the 18-byte wave format record in both directions, and the media type that audioMediaType
 * builds from a float format.
 */
#include "platform/com/media_type.h"

#include <gtest/gtest.h>

using namespace lyrovia::com;

TEST(WaveFormat, BytesAreTheLittleEndianWaveLayout) {
    const std::uint8_t bytes[18] = {1, 0, 2, 0, 0x22, 0x56, 0, 0, 0x88, 0x58, 0x01, 0, 4, 0, 16, 0, 0, 0};
    auto f = WaveFormat::fromBytes(bytes, sizeof bytes);
    ASSERT_TRUE(f);
    // Low byte first: 0x22 0x56 is 0x5622 = 22050, and 0x88 0x58 0x01 is 0x15888 = 88200, which is
    // 22050 * 4.
    EXPECT_EQ(*f, (WaveFormat{1, 2, 22050, 88200, 4, 16, 0}));
    auto back = f->toBytes();
    EXPECT_TRUE(std::equal(back.begin(), back.end(), bytes));
    // One byte short of the record is refused.
    EXPECT_FALSE(WaveFormat::fromBytes(bytes, 17));

    MediaType t = audioMediaType(WaveFormat{3, 1, 48000, 192000, 4, 32, 0});
    // The subtype follows from format tag 3.
    EXPECT_EQ(t.subtype, MEDIASUBTYPE_IEEE_FLOAT);
    EXPECT_EQ(t.formattype, FORMAT_WaveFormatEx);
    EXPECT_EQ(t.format.size(), 18u);
}
