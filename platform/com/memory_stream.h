// A stream over bytes in memory, for saving settings into a larger file and loading them back.
#pragma once

#include "platform/com/persist.h"

#include <cstdint>
#include <vector>

namespace lyrovia::com {

// A new stream holding bytes, positioned at its start, with one reference; null when out of memory.
// Writes past writeLimit bytes are cut short (a full medium).
IStream* createMemoryStream(std::vector<std::uint8_t> bytes = {}, std::size_t writeLimit = SIZE_MAX);
// The bytes of a stream made by createMemoryStream.
std::vector<std::uint8_t> memoryStreamBytes(IStream* stream);

}  // namespace lyrovia::com
