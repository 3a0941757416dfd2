// Song texts for output, read the way the lyrics panel reads them (valid UTF-8 as is, anything else as
// Windows-1252), with control characters escaped.
#pragma once

#include <string>
#include <string_view>

namespace lyrovia::inspect {

// A complete JSON string literal, quotes included; always valid JSON.
std::string jsonString(std::string_view bytes);

// The text for a terminal: control characters written as \r, \n, \t or \xNN.
std::string readableText(std::string_view bytes);

}  // namespace lyrovia::inspect
