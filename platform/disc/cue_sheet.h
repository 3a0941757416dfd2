// The CUE sheet of an audio disc image: one BINARY file holding every track's blocks back to back, the
// gap before each track after the first given as PREGAP (silence the image does not hold).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lyrovia::disc {

// "mm:ss:ff" of a block count (75 frames a second).
std::string cueTime(std::uint64_t blocks);

std::string cueSheet(const std::string& binFileName, const std::vector<std::uint32_t>& trackBlocks,
                     int gapBlocks);

}  // namespace lyrovia::disc
