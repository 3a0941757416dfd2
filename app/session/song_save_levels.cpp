#include "app/session/song_save_levels.h"

#include "zeldmus32/zeldmus32.h"

#include <cmath>

namespace lyrovia::gui {

// A song's track tables and the engine's PChannel tables are indexed alike.
static_assert(song::kMaxTracks == ZEL_MAX_TRACKS);

int masterTerm(int masterVolume) {
    // 1.28 = 32 / 25; no volume lands on a half, so the rounding direction never matters.
    return static_cast<int>(std::lround(32.0 * (masterVolume - 100) / 25.0));
}

song::TrackShorts saveVelocityOffsets(int masterVolume, const ChannelSettingsTable& settings,
                                      const std::array<song::trackInfo, song::kTrackInfoCount>& tracks) {
    const int m = masterTerm(masterVolume);
    song::TrackShorts offsets{};
    for (int t = 0; t < kChannelTables; ++t) {
        const int channel = tracks[static_cast<std::size_t>(t)].channel;
        const int offset =
            channel < kChannelTables ? settings[static_cast<std::size_t>(channel)].VolumeOffset : 0;
        offsets[static_cast<std::size_t>(t)] = static_cast<std::int16_t>(m + 2 * offset);
    }
    return offsets;
}

song::TrackShorts savePrograms(const SavedInstrumentTable& saved) {
    song::TrackShorts programs;
    programs.fill(255);
    for (std::size_t t = 0; t < saved.size(); ++t)
        programs[t] = static_cast<std::int16_t>(saved[t]);
    return programs;
}

}  // namespace lyrovia::gui
