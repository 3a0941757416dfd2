// Lyric bytes to display text. Files carry no encoding: newer ones use UTF-8, older ones the Western
// Windows code page. Thread-safe, no I/O.
#pragma once

#include <string>
#include <string_view>

namespace lyrovia::song {

// True when bytes is well-formed UTF-8 (no overlong forms, surrogates or code points past U+10FFFF).
bool isValidUtf8(std::string_view bytes);
// bytes read as Windows-1252, in UTF-8. The five bytes that code page leaves undefined map to the C1
// controls of the same value.
std::string windows1252ToUtf8(std::string_view bytes);
// bytes itself when it is valid UTF-8, else its Windows-1252 reading.
std::string lyricTextToUtf8(std::string_view bytes);

}  // namespace lyrovia::song
