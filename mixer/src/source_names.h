// How sources and lines are recognised by their names.
#pragma once

#include <string>

namespace lyrovia::zelmix {

std::string toLower(std::string text);
bool namesMicrophoneSource(const std::string& description);
bool namesOutputMixSource(const std::string& description);
bool namesMicrophoneLine(const std::string& shortName);
// Copies text into a caller's buffer of `capacity` characters, cut to fit, always terminated.
void copyText(char* out, std::size_t capacity, const std::string& text);

}  // namespace lyrovia::zelmix
