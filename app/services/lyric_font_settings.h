// The lyrics panel's font, font colour, character set and background as the INI file keeps them: sections
// "FONT" and "Background", colours as 0x00BBGGRR integers, the style as one of 16 codes. Reading keeps
// what the file does not say (or says as 0); a background the file does not hold (0 is black) falls back to
// its light grey. GUI thread only.
#pragma once

#include <QColor>
#include <QFont>
#include <QFontDatabase>

#include <array>
#include <string>

namespace lyrovia::gui {

struct LyricLook {
    QFont font;
    QColor fontColour{Qt::black};
    int charSet = 1;  // the "default" character set: the font's own
    QColor background{235, 235, 235};
};

struct FontStyleFlags {
    bool bold = false, italic = false, underline = false, strikeOut = false;
    bool operator==(const FontStyleFlags&) const = default;
};

// Style code -> flags. The order is the file's, not a bit pattern.
constexpr std::array<FontStyleFlags, 16> kFontStyleCodes{{
    {false, false, false, false},  // 0
    {true, false, false, false},   // 1 B
    {false, true, false, false},   // 2 I
    {true, true, false, false},    // 3 B I
    {true, false, true, false},    // 4 B U
    {true, false, false, true},    // 5 B S
    {true, false, true, true},     // 6 B U S
    {false, true, true, false},    // 7 I U
    {false, true, false, true},    // 8 I S
    {false, true, true, true},     // 9 I U S
    {true, true, true, false},     // 10 B I U
    {true, true, false, true},     // 11 B I S
    {true, true, true, true},      // 12 B I U S
    {false, false, true, false},   // 13 U
    {false, false, false, true},   // 14 S
    {false, false, true, true},    // 15 U S
}};

int fontStyleCode(const QFont& font);
// Sets the four style flags of font from code; a code outside 0-15 leaves the font alone.
void applyFontStyleCode(QFont& font, int code);

// Colours as the file stores them: red in the low byte, blue in the third.
int toColorRef(const QColor& colour);
QColor fromColorRef(int value);

// Character set numbers and the writing systems fonts declare. Sets that share a writing system (the
// Latin ones) map to the same one, so a number is only replaced when a chosen font cannot show it.
QFontDatabase::WritingSystem writingSystemOfCharSet(int charSet);
// The character set to keep after the user chose family: charSet when the family covers its writing
// system (or the family is unknown here), else the set of the family's first writing system.
int charSetForFamily(const QString& family, int charSet);

LyricLook readLyricLook(const std::string& iniPath, LyricLook current);
// The five FONT keys.
void writeLyricFont(const std::string& iniPath, const LyricLook& look);
void writeLyricBackground(const std::string& iniPath, const QColor& background);

}  // namespace lyrovia::gui
