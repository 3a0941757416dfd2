/*
 * Checks that GUID text and the Guid struct convert into each other without loss, and that
 * parseGuid refuses text of another shape.
 */
#include "platform/com/guid.h"

#include <gtest/gtest.h>

using namespace lyrovia::com;

TEST(Guid, TextRoundTripKeepsEveryField) {
    constexpr Guid g = guid("6BB59995-04E6-4615-AC51-F1ED5716E049");
    EXPECT_EQ(g.data1, 0x6BB59995u);
    EXPECT_EQ(g.data2, 0x04E6);
    EXPECT_EQ(g.data3, 0x4615);
    // data4 holds the last two text groups byte by byte in reading order: AC51 gives bytes 0 and
    // 1, F1ED5716E049 bytes 2 to 7.
    EXPECT_EQ(g.data4[0], 0xAC);
    EXPECT_EQ(g.data4[7], 0x49);
    EXPECT_EQ(formatGuid(g), "{6bb59995-04e6-4615-ac51-f1ed5716e049}");
    EXPECT_EQ(formatGuid(g, true), "{6BB59995-04E6-4615-AC51-F1ED5716E049}");
    EXPECT_EQ(parseGuid(formatGuid(g)), g);
    // Upper and lower case may be mixed within one text.
    EXPECT_EQ(parseGuid("{6bb59995-04E6-4615-ac51-F1ED5716E049}"), g);
}

TEST(Guid, MalformedTextIsRefused) {
    const char* bad[] = {
        "",
        "{}",
        "6BB59995-04E6-4615-AC51-F1ED5716E04",     // one digit short
        "6BB59995-04E6-4615-AC51-F1ED5716E0499",   // one digit long, no braces
        "{6BB59995-04E6-4615-AC51-F1ED5716E049",   // missing closing brace
        "(6BB59995-04E6-4615-AC51-F1ED5716E049)",  // wrong brackets
        "6BB59995+04E6-4615-AC51-F1ED5716E049",    // wrong separator
        "6BB5999G-04E6-4615-AC51-F1ED5716E049",    // not hex
        "6BB59995-04E6-4615-AC51F-1ED5716E049",    // dash moved
    };
    // The text is streamed so that a failure names the entry that was wrongly accepted.
    for (const char* text : bad)
        EXPECT_FALSE(parseGuid(text)) << text;
}
