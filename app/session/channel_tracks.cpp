/*
 * Finds a channel's track by a linear scan, and builds the program table by repeating that scan
 * for each channel.
 */
#include "app/session/channel_tracks.h"

namespace lyrovia::gui {

std::optional<std::size_t> trackOfChannel(const TrackInfos& tracks, int channel) {
    // When two tracks name the same channel the lower track wins, and the table takes its program.
    for (std::size_t t = 0; t < kChannelTables; ++t)
        if (tracks[t].channel == channel) return t;
    return std::nullopt;
}

std::array<std::uint16_t, kChannelTables> currentProgramsByChannel(const TrackInfos& tracks) {
    std::array<std::uint16_t, kChannelTables> programs{};
    for (int c = 0; c < kChannelTables; ++c) {
        const std::optional<std::size_t> t = trackOfChannel(tracks, c);
        programs[std::size_t(c)] = t ? tracks[*t].currentProgram : 255;
    }
    return programs;
}

}  // namespace lyrovia::gui
