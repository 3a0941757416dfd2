// The number of tracks a song's tables hold: the track information, the saver's per-track values and the
// engine's per-PChannel tables (which it must match) all have this many entries.
#pragma once

namespace lyrovia::song {

constexpr int kMaxTracks = 235;

}  // namespace lyrovia::song
