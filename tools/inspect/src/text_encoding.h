// Texts in songs are bytes in no declared encoding. These turn them into valid UTF-8 for output: valid
// UTF-8 sequences pass unchanged and every other byte is read as Windows-1252, the code page such songs
// were mostly written in.
#pragma once

#include <string>
#include <string_view>

namespace lyrovia::inspect {

// A complete JSON string literal, quotes included; always valid JSON.
std::string jsonString(std::string_view bytes);

// The text for a terminal: control characters written as \r, \n, \t or \xNN.
std::string readableText(std::string_view bytes);

}  // namespace lyrovia::inspect
