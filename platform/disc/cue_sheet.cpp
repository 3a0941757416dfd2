/*
 * Builds the text of a CUE sheet, with cueTime() turning the running block count into the time of
 * each index.
 */
#include "platform/disc/cue_sheet.h"

#include "platform/disc/disc.h"

#include <cstdio>

namespace lyrovia::disc {

std::string cueTime(std::uint64_t blocks) {
    char text[32];
    // Blocks 4650 give 4650 / 4500 = 1 minute, 62 % 60 = 2 seconds and 0 frames: "01:02:00".
    std::snprintf(text, sizeof text, "%02llu:%02llu:%02llu",
                  static_cast<unsigned long long>(blocks / (60 * kBlocksPerSecond)),
                  static_cast<unsigned long long>(blocks / kBlocksPerSecond % 60),
                  static_cast<unsigned long long>(blocks % kBlocksPerSecond));
    return text;
}

std::string cueSheet(const std::string& binFileName, const std::vector<std::uint32_t>& trackBlocks,
                     int gapBlocks) {
    std::string sheet = "FILE \"" + binFileName + "\" BINARY\r\n";
    std::uint64_t start = 0;
    for (std::size_t i = 0; i < trackBlocks.size(); ++i) {
        char track[64];
        std::snprintf(track, sizeof track, "  TRACK %02zu AUDIO\r\n", i + 1);
        sheet += track;
        if (i > 0 && gapBlocks > 0) sheet += "    PREGAP " + cueTime(std::uint64_t(gapBlocks)) + "\r\n";
        sheet += "    INDEX 01 " + cueTime(start) + "\r\n";
        // Only blocks held in the file count, not the gap: tracks of 300 and 450 blocks put the
        // second index at 00:04:00 whatever its PREGAP.
        start += trackBlocks[i];
    }
    return sheet;
}

}  // namespace lyrovia::disc
