/*
 * Writes small INI files into a scratch folder and reads them back through the INI functions. The
 * functions take the file path on each call, so the file itself carries the state from one call to
 * the next. The tests fix how loosely names are matched, what counts as a key, and that a write
 * leaves comments, blank lines and other sections as they were.
 */
#include "platform/fs/fs.h"
#include "platform/fs/write_beside.h"
#include "platform/ini/ini_file.h"
#include "test_env.h"

#include <gtest/gtest.h>

using namespace lyrovia::ini;

TEST(Ini, ReadsLikePrivateProfiles) {
    lyrovia::testing::ScratchFolder scratch;
    const std::string file = scratch.file("Lyrovia.INI");
    // The text mixes CRLF and LF endings, blanks around names and values, a quoted value, an empty
    // value and a line without an equals sign.
    ASSERT_TRUE(lyrovia::fs::writeFileAtomically(
        file, "; comment\r\n[FONT]\r\nFont Name = Times New Roman \r\nFont_Size=14pt\r\n"
              "[ Most Recently Used Files ]\nmru0=\"/songs/a.kar\"\nmru1=\nbroken line\n[Empty]\n"));
    EXPECT_EQ(readString(file, "font", "FONT NAME", "x"), "Times New Roman");
    EXPECT_EQ(readInt(file, "FONT", "Font_Size", 0), 14);
    // A value that does not start with a number gives the default, whereas "14pt" above gives its
    // leading 14.
    EXPECT_EQ(readInt(file, "FONT", "Font Name", -1), -1);
    EXPECT_EQ(readString(file, "Most Recently Used Files", "mru0", ""), "/songs/a.kar");
    // A key that is present but empty yields the empty string; the default is only for a key that
    // is absent, as mru2 is.
    EXPECT_EQ(readString(file, "Most Recently Used Files", "mru1", "default"), "");
    EXPECT_EQ(readString(file, "Most Recently Used Files", "mru2", "default"), "default");
    EXPECT_EQ(readString(scratch.file("missing.ini"), "A", "B", "d"), "d");
    // mru0 and mru1 count, the empty value included; "broken line" has no equals sign and does
    // not.
    EXPECT_EQ(keyCount(file, "most recently used files"), 2);
    EXPECT_EQ(keyCount(file, "Empty"), 0);
    EXPECT_EQ(keyCount(file, "Nowhere"), 0);
}

TEST(Ini, WritesKeepTheRestOfTheFile) {
    lyrovia::testing::ScratchFolder scratch;
    const std::string file = scratch.file("Lyrovia.INI");
    ASSERT_TRUE(lyrovia::fs::writeFileAtomically(file, "; keep me\n[FONT]\nFont_Size=12\n\n[Other]\nA=1\n"));
    ASSERT_TRUE(writeString(file, "font", "font_size", "18"));
    ASSERT_TRUE(writeString(file, "FONT", "Font_Color", "255"));
    ASSERT_TRUE(writeString(file, "Background", "Background_color", "15461355"));
    // The value ends at the line break, so its second line cannot become a key C of its own.
    ASSERT_TRUE(writeString(file, "Other", "B", "two\nC=injected"));
    // A changed key keeps the spelling it had in the file, a new key goes before the blank line
    // that closes its section, and a new section goes to the end.
    EXPECT_EQ(*lyrovia::fs::readFile(file),
              "; keep me\n[FONT]\nFont_Size=18\nFont_Color=255\n\n[Other]\nA=1\nB=two\n\n"
              "[Background]\nBackground_color=15461355\n");
    EXPECT_EQ(keys(file, "Other"), (std::vector<std::string>{"A", "B"}));

    ASSERT_TRUE(eraseSection(file, "other"));
    EXPECT_EQ(keyCount(file, "Other"), 0);
    EXPECT_EQ(sections(file), (std::vector<std::string>{"FONT", "Background"}));
    ASSERT_TRUE(deleteKey(file, "FONT", "FONT_COLOR"));
    EXPECT_EQ(readString(file, "FONT", "Font_Color", "gone"), "gone");
    // Erasing a section that does not exist counts as success.
    EXPECT_TRUE(eraseSection(file, "never there"));
}

TEST(Ini, UnwritableFileReportsFailure) {
    lyrovia::testing::ScratchFolder scratch;
    EXPECT_FALSE(writeString(scratch.file("no/such/folder/x.ini"), "A", "B", "C"));
}
