#include "text_encoding.h"

#include "json_reader.h"

#include <gtest/gtest.h>

using lyrovia::inspect::jsonString;
using lyrovia::inspect::readableText;
using lyrovia::testing::JsonReader;

namespace {

struct EncodingCase {
    const char* name;
    std::string bytes;
    std::string decoded;  // UTF-8 after a JSON parser has read the output back
};

TEST(TextEncoding, EveryByteStringBecomesValidJsonWithTheExpectedText) {
    const EncodingCase cases[] = {
        {"plain ASCII", "Twin", "Twin"},
        {"quote, backslash and karaoke markers", "\\Say \"hi\"/", "\\Say \"hi\"/"},
        {"line breaks and tabs", "star\r\n\tx", "star\r\n\tx"},
        {"other control characters", std::string("a\x01\x1f\x7f", 4), "a\x01\x1f\x7f"},
        {"NUL inside a text", std::string("a\0b", 3), std::string("a\0b", 3)},
        {"valid UTF-8 passes unchanged", "gr\xC3\xBC\xC3\x9F \xE2\x99\xAA \xF0\x9F\x8E\xA4",
         "gr\xC3\xBC\xC3\x9F \xE2\x99\xAA \xF0\x9F\x8E\xA4"},
        {"Windows-1252 letters", "caf\xE9 na\xEFve",
         "caf\xC3\xA9 na\xC3\xAF"
         "ve"},
        {"Windows-1252 punctuation", "\x93Hi\x94 \x80 \x85",
         "\xE2\x80\x9CHi\xE2\x80\x9D \xE2\x82\xAC \xE2\x80\xA6"},
        {"bytes the code page leaves undefined", "\x81\x8D", "\xC2\x81\xC2\x8D"},
        {"overlong form is not UTF-8", "\xC0\xAF", "\xC3\x80\xC2\xAF"},
        {"sequence cut short at the end", "ok\xE2\x82", "ok\xC3\xA2\xE2\x80\x9A"},
        {"encoded surrogate is not UTF-8", "\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},
        {"beyond U+10FFFF is not UTF-8", "\xF4\x90\x80\x80", "\xC3\xB4\xC2\x90\xE2\x82\xAC\xE2\x82\xAC"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string json = jsonString(c.bytes);
        lyrovia::testing::Json parsed;
        ASSERT_NO_THROW(parsed = JsonReader::parse(json)) << json;
        EXPECT_EQ(parsed.text, c.decoded);
    }
}

TEST(TextEncoding, ReadableTextShowsControlCharactersAsEscapes) {
    EXPECT_EQ(readableText("star\r"), "star\\r");
    EXPECT_EQ(readableText(std::string("a\x01", 2)), "a\\x01");
    EXPECT_EQ(readableText("caf\xE9"), "caf\xC3\xA9");
    EXPECT_EQ(readableText("\\Twin"), "\\Twin");
}

}  // namespace
