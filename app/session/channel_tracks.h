// The song's track information is kept by track of the working copy, the instrument tables the engine
// takes by channel (its PChannel). The working copy keeps channel c in the track the information names
// for it (after the conductor track), not in track c: these turn one index into the other. Plain logic.
#pragma once

#include "app/session/song_save_levels.h"
#include "song/lyrics.h"

#include <array>
#include <cstdint>
#include <optional>

namespace lyrovia::gui {

using TrackInfos = std::array<song::trackInfo, song::kTrackInfoCount>;

// The first of tracks 0-63 whose information names channel, or nullopt when none plays it.
std::optional<std::size_t> trackOfChannel(const TrackInfos& tracks, int channel);

// For each of the 64 channels, the current program of the track that plays it; 255 (none) for a channel
// no track plays.
std::array<std::uint16_t, kChannelTables> currentProgramsByChannel(const TrackInfos& tracks);

}  // namespace lyrovia::gui
