// The instrument set: a small MIDI file carried inside the library that names each of the 128
// programs once. Downloading it makes every instrument resident, so a program chosen later sounds at
// once. It is never played.
#pragma once

#include <cstdint>
#include <vector>

constexpr int kInstrumentSegmentResourceId = 105;

// The raw bytes of the resource.
const std::vector<std::uint8_t>& instrumentSegmentResource();
