#include "song/text_encoding.h"

#include <gtest/gtest.h>

using namespace lyrovia::song;

TEST(LyricText, ValidUtf8IsKeptAndEverythingElseReadsAsWindows1252) {
    struct Case {
        std::string bytes;
        std::string expected;
    };
    const Case cases[] = {
        {"plain", "plain"},
        {"caf\xC3\xA9", "caf\xC3\xA9"},                                // UTF-8 é stays
        {"caf\xE9", "caf\xC3\xA9"},                                    // 1252 é
        {"\x80 \x93x\x94", "\xE2\x82\xAC \xE2\x80\x9Cx\xE2\x80\x9D"},  // euro sign and curly quotes
        {"\x81", "\xC2\x81"},                                          // undefined in 1252: C1 control
        {"\xC3", "\xC3\x83"},                                          // truncated UTF-8 lead byte
        {"\xC0\xAF", "\xC3\x80\xC2\xAF"},                              // overlong form is not UTF-8
        {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},              // surrogate is not UTF-8
        {"\xF0\x9F\x8E\xA4", "\xF0\x9F\x8E\xA4"},                      // 4-byte (microphone emoji) stays
    };
    for (const auto& c : cases)
        EXPECT_EQ(lyricTextToUtf8(c.bytes), c.expected) << c.bytes;
    EXPECT_FALSE(isValidUtf8("\xF4\x90\x80\x80"));  // past U+10FFFF
}
