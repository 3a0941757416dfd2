// Writes a song as a format-1 Standard MIDI file: the conductor track first, then (for karaoke words) the
// words track, then one track per instrument.
#pragma once

#include "song_description.h"

#include <cstdint>
#include <string>
#include <vector>

namespace lyrovia::songgen {

std::vector<std::uint8_t> writeMidiFile(const Song& song);

// The text of syllable i as the file carries it: karaoke words start a paragraph with '\' and a line with
// '/'; lyric events end a line with a carriage return. A blank separates words in both.
std::string syllableText(const Song& song, const std::vector<Syllable>& syllables, std::size_t i);

}  // namespace lyrovia::songgen
