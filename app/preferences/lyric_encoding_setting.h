// How lyric bytes that are not UTF-8 are read: found from the song's words ("auto"), or a code page the
// user chose. Kept in the program's INI file beside the non-English characters flag; the program reads it
// at start and writes it at close. No Qt.
#pragma once

#include <string>

namespace lyrovia::gui {

constexpr const char* kNonEnglishSection = "Enable non english charecters";
constexpr const char* kNonEnglishKey = "Enabled";
constexpr const char* kLyricEncodingKey = "Lyric Encoding";

// The stored choice as stored ("auto" when none is stored): the reader takes any encoding this system
// can read, the choices offered and others.
std::string readLyricEncoding(const std::string& iniFile);
// Stores a choice offered (song::lyricEncodingChoices' names); false for any other name or when the
// file cannot be written.
bool writeLyricEncoding(const std::string& iniFile, const std::string& encoding);
// True when name is one of the choices offered (the names are compared without regard to case).
bool isLyricEncodingChoice(const std::string& name);
// The choice's name as offered, for a name given in any case; empty when it is none.
std::string lyricEncodingChoiceName(const std::string& name);

}  // namespace lyrovia::gui
