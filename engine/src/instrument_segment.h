// The instrument set: a small MIDI file carried inside the library that names each of the 128
// programs once. The engine loads it at every initialisation and never plays it. It is not downloaded:
// the performance loads an instrument when it is chosen, so only the song's instruments use memory.
#pragma once

#include <cstdint>
#include <vector>

constexpr int kInstrumentSegmentResourceId = 105;

// The raw bytes of the resource.
const std::vector<std::uint8_t>& instrumentSegmentResource();
