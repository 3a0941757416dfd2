// What the song saver is handed from the song controls: the master term of the levels, the velocity
// offsets and the programs, indexed by track of the working copy. Plain logic; GUI thread only.
#pragma once

#include "song/lyrics.h"
#include "song/midi_file.h"

#include <array>
#include <cstdint>

namespace lyrovia::gui {

constexpr int kChannelTables = 64;

// The singer's choices for one channel; all cleared when a file is closed.
struct ChannelSetting {
    std::uint8_t Solo = 0;
    std::uint8_t Mute = 0;
    std::int32_t VolumeOffset = 0;  // -31 to 32
};
using ChannelSettingsTable = std::array<ChannelSetting, kChannelTables>;
using SavedInstrumentTable = std::array<std::uint16_t, kChannelTables>;  // 255 = keep the song's

// M: (masterVolume - 100) x 1.28 to the nearest integer (-64 at 50, 0 at 100, 64 at 150).
int masterTerm(int masterVolume);

// M + 2 x the volume offset of the channel each track plays. The working copy keeps a channel in the
// track after the conductor, so the offset goes to the track the track information names for that
// channel, not to the track with the channel's number. Tracks without channel events get M.
song::TrackShorts saveVelocityOffsets(int masterVolume, const ChannelSettingsTable& settings,
                                      const std::array<song::trackInfo, song::kTrackInfoCount>& tracks);
// The saved instruments of the first 64 tracks; 255 (keep) for the rest.
song::TrackShorts savePrograms(const SavedInstrumentTable& saved);

}  // namespace lyrovia::gui
