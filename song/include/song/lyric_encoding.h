// The encoding of a song's lyric bytes, and the lyric list turned into UTF-8 once it is read. Files carry
// no encoding: newer ones are UTF-8, older ones whatever code page their author's system used. A song is
// written in one encoding, so it is decided once from the whole list (a few syllables alone are too
// little to tell), and a multi-byte character that a sequencer split across two syllables is given whole
// to the syllable it starts in. Thread-safe, no I/O.
#pragma once

#include "song/lyrics.h"

#include <string>
#include <string_view>
#include <vector>

namespace lyrovia::song {

// The setting's value for "find out from the bytes".
inline constexpr std::string_view kAutomaticEncoding = "auto";

struct LyricEncodingChoice {
    std::string_view name;     // the setting's value: kAutomaticEncoding or an iconv name
    std::string_view caption;  // what the preferences show
};
// The choices offered, automatic first.
const std::vector<LyricEncodingChoice>& lyricEncodingChoices();

// The encoding text is read in with setting (kAutomaticEncoding, an iconv name, or empty: automatic):
// "UTF-8" whenever text is valid UTF-8; else the setting's encoding when it names one this system can
// read; else the likeliest encoding found in the bytes, "WINDOWS-1252" when nothing better is found.
std::string lyricEncodingFor(std::string_view text, std::string_view setting);

// text read in encoding, in UTF-8. A byte that is not part of a character of that encoding becomes
// U+FFFD; nothing is dropped silently and nothing fails.
std::string decodeLyricText(std::string_view text, const std::string& encoding);

// Turns every syllable of list into UTF-8, read in the encoding lyricEncodingFor gives for the whole
// list's bytes, and returns that encoding ("UTF-8" for an empty list).
std::string transcodeLyricList(TlyricList* list, std::string_view setting);

}  // namespace lyrovia::song
