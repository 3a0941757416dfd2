#include "app/services/lyric_font_settings.h"

#include "platform/ini/ini_file.h"

#include <utility>

namespace lyrovia::gui {
namespace {

constexpr const char* kFontSection = "FONT";
constexpr const char* kBackgroundSection = "Background";
constexpr const char* kDefaultFace = "Times New Roman";
// Far above any usable lyrics size; a larger number in the file would only make the panel shrink the
// font step by step for a very long time.
constexpr int kLargestFontSize = 1000;

struct CharSetSystem {
    int charSet;
    QFontDatabase::WritingSystem system;
};
// First entry of a writing system = the set a font of that system is given.
constexpr CharSetSystem kCharSets[] = {
    {0, QFontDatabase::Latin},                 // ANSI
    {2, QFontDatabase::Symbol},                // symbol
    {128, QFontDatabase::Japanese},            // Shift JIS
    {129, QFontDatabase::Korean},              // Hangeul
    {130, QFontDatabase::Korean},              // Johab
    {134, QFontDatabase::SimplifiedChinese},   // GB 2312
    {136, QFontDatabase::TraditionalChinese},  // Big5
    {161, QFontDatabase::Greek},
    {162, QFontDatabase::Latin},  // Turkish
    {163, QFontDatabase::Vietnamese},
    {177, QFontDatabase::Hebrew},
    {178, QFontDatabase::Arabic},
    {186, QFontDatabase::Latin},  // Baltic
    {204, QFontDatabase::Cyrillic},
    {222, QFontDatabase::Thai},
    {238, QFontDatabase::Latin},  // Eastern Europe
    {77, QFontDatabase::Latin},   // Macintosh
};

int charSetOfWritingSystem(QFontDatabase::WritingSystem system) {
    for (const CharSetSystem& c : kCharSets)
        if (c.system == system) return c.charSet;
    return 1;
}

}  // namespace

int fontStyleCode(const QFont& font) {
    const FontStyleFlags flags{font.bold(), font.italic(), font.underline(), font.strikeOut()};
    for (std::size_t code = 0; code < kFontStyleCodes.size(); ++code)
        if (kFontStyleCodes[code] == flags) return static_cast<int>(code);
    return 0;  // every combination of the four flags has a code
}

void applyFontStyleCode(QFont& font, int code) {
    if (code < 0 || code >= static_cast<int>(kFontStyleCodes.size())) return;
    const FontStyleFlags& flags = kFontStyleCodes[static_cast<std::size_t>(code)];
    font.setBold(flags.bold);
    font.setItalic(flags.italic);
    font.setUnderline(flags.underline);
    font.setStrikeOut(flags.strikeOut);
}

int toColorRef(const QColor& colour) { return colour.red() | colour.green() << 8 | colour.blue() << 16; }

QColor fromColorRef(int value) {
    const auto v = static_cast<unsigned>(value);
    return QColor(static_cast<int>(v & 0xFF), static_cast<int>(v >> 8 & 0xFF),
                  static_cast<int>(v >> 16 & 0xFF));
}

QFontDatabase::WritingSystem writingSystemOfCharSet(int charSet) {
    for (const CharSetSystem& c : kCharSets)
        if (c.charSet == charSet) return c.system;
    return QFontDatabase::Any;
}

int charSetForFamily(const QString& family, int charSet) {
    const QFontDatabase::WritingSystem wanted = writingSystemOfCharSet(charSet);
    if (wanted == QFontDatabase::Any) return charSet;
    const QList<QFontDatabase::WritingSystem> systems = QFontDatabase::writingSystems(family);
    if (systems.isEmpty() || systems.contains(wanted)) return charSet;
    for (QFontDatabase::WritingSystem s : systems)
        if (s != QFontDatabase::Any) return charSetOfWritingSystem(s);
    return charSet;
}

LyricLook readLyricLook(const std::string& iniPath, LyricLook current) {
    LyricLook look = std::move(current);
    const QString face = QString::fromStdString(ini::readString(iniPath, kFontSection, "Font Name", ""));
    // An uninstalled face is kept by name; Qt draws with its nearest match.
    look.font.setFamily(face.isEmpty() ? QString(kDefaultFace) : face);
    const int size = ini::readInt(iniPath, kFontSection, "Font_Size", 0);
    if (size > 0 && size <= kLargestFontSize) look.font.setPointSize(size);
    const int colour = ini::readInt(iniPath, kFontSection, "Font_Color", 0);
    if (colour != 0) look.fontColour = fromColorRef(colour);
    applyFontStyleCode(look.font, ini::readInt(iniPath, kFontSection, "Font_Style", -1));
    const int charSet = ini::readInt(iniPath, kFontSection, "Char_Set", 0);
    if (charSet != 0) look.charSet = charSet;
    // 0 is black, a colour the user can choose and this file writes; only a missing or unreadable value
    // means the light grey panel.
    const int background = ini::readInt(iniPath, kBackgroundSection, "Background_color", -1);
    look.background =
        background >= 0 && background <= 0xFFFFFF ? fromColorRef(background) : QColor(235, 235, 235);
    return look;
}

void writeLyricFont(const std::string& iniPath, const LyricLook& look) {
    ini::writeString(iniPath, kFontSection, "Font_Size", std::to_string(look.font.pointSize()));
    ini::writeString(iniPath, kFontSection, "Font_Color", std::to_string(toColorRef(look.fontColour)));
    ini::writeString(iniPath, kFontSection, "Font Name", look.font.family().toStdString());
    ini::writeString(iniPath, kFontSection, "Font_Style", std::to_string(fontStyleCode(look.font)));
    ini::writeString(iniPath, kFontSection, "Char_Set", std::to_string(look.charSet));
}

void writeLyricBackground(const std::string& iniPath, const QColor& background) {
    ini::writeString(iniPath, kBackgroundSection, "Background_color", std::to_string(toColorRef(background)));
}

}  // namespace lyrovia::gui
