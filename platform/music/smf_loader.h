// Standard MIDI files (format 0 and 1, also inside a RIFF "RMID" wrapper) turned into segments.
//
// Any thread; blocks on file I/O. Bad input yields an error text, never a crash.
#pragma once

#include "platform/music/segment.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace lyrovia::music {

struct LoadResult {
    std::optional<Segment> segment;
    bool fileNotFound = false;  // the file could not be opened at all
    std::string error;          // empty on success
};

LoadResult loadSegmentFromMemory(const std::uint8_t* data, std::size_t size);
LoadResult loadSegmentFromFile(const std::string& path);

}  // namespace lyrovia::music
