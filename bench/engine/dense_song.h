// Songs generated for the benchmarks.
#pragma once

#include <cstdint>
#include <vector>

// A dense song: `beats` beats around 120 bpm (360: about three minutes, ~8300 notes) on eleven channels
// (ten melodic, one drum) with drums, tempo changes and program changes.
std::vector<std::uint8_t> makeDenseSong(int beats = 360);
// One piano note of half a second.
std::vector<std::uint8_t> makeOneNoteSong();
