// Small text rules shared by the lyric readers. Texts are single-byte strings; case is folded for ASCII
// letters only.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace lyrovia::song {

inline char upperAscii(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

inline bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (upperAscii(a[i]) != upperAscii(b[i])) return false;
    return true;
}

// Some songs put the marker word "ZELHEBREW" (any case) in front of a syllable; it is never shown, so the
// syllable collected so far is dropped whenever it is exactly that word.
inline void dropHiddenMarker(std::string& syllable) {
    if (equalsIgnoringCase(syllable, "ZELHEBREW")) syllable.clear();
}

// Blanks and control characters (line ends included) trimmed at both ends.
inline std::string trimBlanks(std::string_view text) {
    std::size_t begin = 0, end = text.size();
    while (begin < end && static_cast<unsigned char>(text[begin]) <= ' ')
        ++begin;
    while (end > begin && static_cast<unsigned char>(text[end - 1]) <= ' ')
        --end;
    return std::string(text.substr(begin, end - begin));
}

}  // namespace lyrovia::song
