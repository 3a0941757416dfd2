// The chunks of a Standard MIDI file: "MThd", then the "MTrk" tracks, with chunks of other programs
// (sequencers keep their own data there) between them, which readers pass over.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace lyrovia::midi {

// Which ids name another program's chunk: any id but "MTrk"; or only four printable ASCII characters, as
// chunk ids are, so that bytes that merely fail to be "MTrk" (a header longer than it says, data out of
// step) are not taken for one.
enum class OtherChunkIds { printable, any };

inline bool isTrackChunkId(const std::uint8_t* id) { return std::memcmp(id, "MTrk", 4) == 0; }

inline bool isOtherChunkId(const std::uint8_t* id, OtherChunkIds rule) {
    if (isTrackChunkId(id)) return false;
    if (rule == OtherChunkIds::any) return true;
    return std::all_of(id, id + 4, [](std::uint8_t c) { return c >= 0x20 && c <= 0x7E; });
}

}  // namespace lyrovia::midi
