// A song's tempo map as its file holds it, and the tempo the song opens with. GUI thread; blocks on file
// I/O.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lyrovia::song {

// A quarter note lasts 500000 microseconds (120 beats per minute) until the song says otherwise.
constexpr std::uint32_t kDefaultMicrosPerQuarter = 500000;

struct TempoChange {
    std::uint64_t tick = 0;  // absolute, in the file's ticks
    std::uint32_t microsPerQuarter = kDefaultMicrosPerQuarter;
    bool operator==(const TempoChange&) const = default;
};
using TempoMap = std::vector<TempoChange>;

// Every tempo event of every track, in tick order (file order among events of the same tick), as the
// player applies them. Tempo events of 0 or of fewer than three bytes are not tempos and are left out.
// nullopt when the file cannot be read as a Standard MIDI file.
std::optional<TempoMap> ReadTempoMap(const std::string& path);

// Beats per minute to the nearest whole beat for a quarter note of microsPerQuarter.
int BeatsPerMinute(std::uint32_t microsPerQuarter);

// The tempo the song starts at, in beats per minute: the last tempo event at tick 0, else 120.
int OpeningTempo(const TempoMap& map);

}  // namespace lyrovia::song
