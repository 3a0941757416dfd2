// The lyrics font and background as the INI file keeps them: style codes, colours, character sets, and
// which stored values are applied.
#include "app/services/lyric_font_settings.h"
#include "platform/ini/ini_file.h"
#include "platform/tests/test_env.h"

#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace lyrovia::gui {
namespace {

std::string flagsOf(const QFont& f) {
    return std::string(f.bold() ? "B" : "") + (f.italic() ? "I" : "") + (f.underline() ? "U" : "") +
           (f.strikeOut() ? "S" : "");
}

TEST(LyricFontSettings, StyleCodesReadAndWriteTheFilesTable) {
    // The table as the file format lays it down.
    const char* expected[16] = {"",   "B",   "I",   "BI",  "BU",   "BS", "BUS", "IU",
                                "IS", "IUS", "BIU", "BIS", "BIUS", "U",  "S",   "US"};
    for (int code = 0; code < 16; ++code) {
        QFont f;
        f.setBold(true);  // every flag is set by the code, none kept from before
        f.setStrikeOut(true);
        applyFontStyleCode(f, code);
        EXPECT_EQ(flagsOf(f), expected[code]) << code;
        EXPECT_EQ(fontStyleCode(f), code) << code;
    }
    for (int bad : {-1, 16, 99}) {
        QFont f;
        f.setItalic(true);
        applyFontStyleCode(f, bad);
        EXPECT_EQ(flagsOf(f), "I") << bad;
    }
}

TEST(LyricFontSettings, ColoursAreStoredRedInTheLowByte) {
    struct Case {
        QColor colour;
        int stored;
    } cases[] = {{QColor(1, 2, 3), 0x030201},
                 {QColor(235, 235, 235), 15461355},
                 {QColor(255, 0, 0), 255},
                 {QColor(0, 0, 255), 0xFF0000}};
    for (const Case& c : cases) {
        EXPECT_EQ(toColorRef(c.colour), c.stored) << c.stored;
        EXPECT_EQ(fromColorRef(c.stored), c.colour) << c.stored;
    }
    // The top byte (palette flags) is not part of the colour.
    EXPECT_EQ(fromColorRef(0x02112233), QColor(0x33, 0x22, 0x11));
}

TEST(LyricFontSettings, CharacterSetsMapToWritingSystemsAndKeepTheirNumber) {
    struct Case {
        int charSet;
        QFontDatabase::WritingSystem system;
    } cases[] = {{0, QFontDatabase::Latin},   {238, QFontDatabase::Latin},    {204, QFontDatabase::Cyrillic},
                 {161, QFontDatabase::Greek}, {128, QFontDatabase::Japanese}, {177, QFontDatabase::Hebrew},
                 {1, QFontDatabase::Any},     {255, QFontDatabase::Any}};
    for (const Case& c : cases)
        EXPECT_EQ(writingSystemOfCharSet(c.charSet), c.system) << c.charSet;
    // Nothing known about the family, or nothing to check: the number stays as the file had it.
    EXPECT_EQ(charSetForFamily("No Such Family Anywhere", 204), 204);
    EXPECT_EQ(charSetForFamily("No Such Family Anywhere", 238), 238);
    EXPECT_EQ(charSetForFamily("Serif", 1), 1);
}

class LyricLookFile : public ::testing::Test {
protected:
    lyrovia::testing::ScratchFolder scratch_;
    std::string ini_ = scratch_.file("Lyrovia.INI");
    LyricLook current() const {
        LyricLook look;
        look.font = QFont("Sans", 16);
        look.fontColour = QColor(1, 2, 3);
        look.charSet = 238;
        look.background = QColor(9, 9, 9);
        return look;
    }
};

TEST_F(LyricLookFile, MissingAndZeroValuesKeepTheCurrentLook) {
    for (const char* value : {static_cast<const char*>(nullptr), "0"}) {
        SCOPED_TRACE(value ? value : "missing");
        if (value)
            for (const char* key : {"Font_Size", "Font_Color", "Char_Set"})
                ini::writeString(ini_, "FONT", key, value);
        const LyricLook look = readLyricLook(ini_, current());
        EXPECT_EQ(look.font.family(), "Times New Roman");
        EXPECT_EQ(look.font.pointSize(), 16);
        EXPECT_EQ(look.fontColour, QColor(1, 2, 3));
        EXPECT_EQ(look.charSet, 238);
        EXPECT_EQ(look.background, QColor(235, 235, 235));
    }
    // Only a background the file does not hold is the light grey: 0 is the black a user chose.
    for (const auto& [stored, shown] :
         std::vector<std::pair<const char*, QColor>>{{"", QColor(235, 235, 235)},
                                                     {"grey", QColor(235, 235, 235)},
                                                     {"-5", QColor(235, 235, 235)},
                                                     {"16777216", QColor(235, 235, 235)},
                                                     {"0", QColor(Qt::black)},
                                                     {"16777215", QColor(Qt::white)}}) {
        SCOPED_TRACE(stored);
        ini::writeString(ini_, "Background", "Background_color", stored);
        EXPECT_EQ(readLyricLook(ini_, current()).background, shown);
    }
    // A style code outside the table, or a size no panel can show, is not applied either.
    ini::writeString(ini_, "FONT", "Font_Style", "16");
    ini::writeString(ini_, "FONT", "Font_Size", "100000");
    QFont underlined("Sans", 16);
    underlined.setUnderline(true);
    LyricLook start = current();
    start.font = underlined;
    const LyricLook look = readLyricLook(ini_, start);
    EXPECT_TRUE(look.font.underline());
    EXPECT_EQ(look.font.pointSize(), 16);
}

TEST_F(LyricLookFile, WrittenSettingsReadBackTheSame) {
    LyricLook look;
    look.font = QFont("Serif", 27);
    look.font.setItalic(true);
    look.font.setStrikeOut(true);
    look.fontColour = QColor(200, 100, 50);
    look.charSet = 204;
    writeLyricFont(ini_, look);
    writeLyricBackground(ini_, QColor(12, 34, 56));
    EXPECT_EQ(ini::readString(ini_, "FONT", "Font_Style", ""), "8");
    EXPECT_EQ(ini::readString(ini_, "FONT", "Font_Size", ""), "27");

    const LyricLook back = readLyricLook(ini_, current());
    EXPECT_EQ(back.font.family(), "Serif");
    EXPECT_EQ(back.font.pointSize(), 27);
    EXPECT_EQ(flagsOf(back.font), "IS");
    EXPECT_EQ(back.fontColour, QColor(200, 100, 50));
    EXPECT_EQ(back.charSet, 204);
    EXPECT_EQ(back.background, QColor(12, 34, 56));

    writeLyricBackground(ini_, QColor(Qt::black));
    EXPECT_EQ(readLyricLook(ini_, current()).background, QColor(Qt::black)) << "black survives a restart";
}

}  // namespace
}  // namespace lyrovia::gui
