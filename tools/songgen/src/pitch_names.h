// Note and drum names of the description format.
#pragma once

#include <optional>
#include <string_view>

namespace lyrovia::songgen {

// "C4" is middle C (60); sharps '#', flats 'b' ("F#3", "Bb2"); a plain number 0..127 is taken as is;
// drum names ("kick", "snare", "hat", ...) give the General MIDI percussion keys.
std::optional<int> parsePitch(std::string_view name);

}  // namespace lyrovia::songgen
