// The lyric encoding kept in the INI file: only the choices offered are stored, by their own names.
#include "app/preferences/lyric_encoding_setting.h"
#include "platform/ini/ini_file.h"
#include "platform/tests/test_env.h"

#include <gtest/gtest.h>

namespace lyrovia::gui {
namespace {

TEST(LyricEncodingSetting, ChoicesAreStoredByTheirOwnNamesAndOthersAreRefused) {
    lyrovia::testing::ScratchFolder scratch;
    const std::string ini = scratch.file("Lyrovia.INI");
    EXPECT_EQ(readLyricEncoding(ini), "auto");
    struct Case {
        const char* given;
        bool stored;
        const char* after;
    } cases[] = {
        {"cp932", true, "CP932"},
        {"WINDOWS-1251", true, "WINDOWS-1251"},
        {"EBCDIC-US", false, "WINDOWS-1251"},
        {"", false, "WINDOWS-1251"},
        {"AUTO", true, "auto"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(writeLyricEncoding(ini, c.given), c.stored) << c.given;
        EXPECT_EQ(readLyricEncoding(ini), c.after) << c.given;
    }
    // One set by hand is read as it is: the reader takes any encoding the system has.
    ini::writeString(ini, kNonEnglishSection, kLyricEncodingKey, "ISO-8859-5");
    EXPECT_EQ(readLyricEncoding(ini), "ISO-8859-5");
}

}  // namespace
}  // namespace lyrovia::gui
