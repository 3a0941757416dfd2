#include "app/preferences/lyric_encoding_setting.h"

#include "platform/ini/ini_file.h"
#include "song/lyric_encoding.h"

#include <strings.h>

namespace lyrovia::gui {

std::string readLyricEncoding(const std::string& iniFile) {
    return ini::readString(iniFile, kNonEnglishSection, kLyricEncodingKey,
                           std::string(song::kAutomaticEncoding));
}

std::string lyricEncodingChoiceName(const std::string& name) {
    for (const auto& choice : song::lyricEncodingChoices())
        if (choice.name.size() == name.size() &&
            ::strncasecmp(choice.name.data(), name.data(), name.size()) == 0)
            return std::string(choice.name);
    return {};
}

bool isLyricEncodingChoice(const std::string& name) { return !lyricEncodingChoiceName(name).empty(); }

bool writeLyricEncoding(const std::string& iniFile, const std::string& encoding) {
    const std::string name = lyricEncodingChoiceName(encoding);
    if (name.empty()) return false;
    return ini::writeString(iniFile, kNonEnglishSection, kLyricEncodingKey, name);
}

}  // namespace lyrovia::gui
