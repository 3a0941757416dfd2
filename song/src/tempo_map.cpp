/*
 * Collects the tempo changes of a MIDI file as a list ordered by tick and turns them into beats
 * per minute. ReadTempoMap gathers them from every track, and OpeningTempo relies on the order it
 * leaves. A header or track chunk that cannot be read yields no map at all, while a readable file
 * without tempo events yields an empty one.
 */
#include "song/tempo_map.h"

#include <algorithm>

#include "midi_events.h"
#include "smf_chunks.h"

namespace lyrovia::song {

std::optional<TempoMap> ReadTempoMap(const std::string& path) {
    ChunkReader in(path);
    if (!in.isOpen()) return std::nullopt;
    SmfHeader header;
    if (readSmfHeader(in, header) != HeaderCheck::Ok) return std::nullopt;
    TempoMap map;
    std::vector<std::uint8_t> track;
    std::vector<OtherChunk> others;  // chunks of other programs hold no tempo
    for (int j = 0; j < header.tracks; ++j) {
        std::uint32_t length = 0;
        if (readTrackChunk(in, track, length, others) != TrackCheck::Ok) return std::nullopt;
        EventWalker walker(track.data(), track.size());
        TrackEvent event;
        // Deltas count from the start of their own track, so the tick restarts at 0 for each.
        std::uint64_t tick = 0;
        for (WalkStep step = walker.next(event); step == WalkStep::Event; step = walker.next(event)) {
            tick += event.delta;
            if (event.status != 0xFF || event.metaType != 0x51) continue;
            if (event.offset + event.length - event.metaDataOffset < 3) continue;
            const std::uint8_t* p = track.data() + event.metaDataOffset;
            // The bytes 07 A1 20 give 500000 microseconds per quarter, which is 120 beats per
            // minute.
            const std::uint32_t micros = std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
            if (micros != 0) map.push_back({tick, micros});
        }
    }
    // Stability keeps changes at the same tick in file order, which decides the tempo OpeningTempo
    // picks.
    std::stable_sort(map.begin(), map.end(),
                     [](const TempoChange& a, const TempoChange& b) { return a.tick < b.tick; });
    return map;
}

int BeatsPerMinute(std::uint32_t microsPerQuarter) {
    if (microsPerQuarter == 0) return 0;
    // Adding half the divisor rounds to the nearest: 700000 gives 86, not 85.
    return int((60000000ull + microsPerQuarter / 2) / microsPerQuarter);
}

int OpeningTempo(const TempoMap& map) {
    std::uint32_t micros = kDefaultMicrosPerQuarter;
    for (const TempoChange& change : map) {
        // Of several changes at tick 0 the last one wins; with none, the default stays.
        if (change.tick != 0) break;
        micros = change.microsPerQuarter;
    }
    return BeatsPerMinute(micros);
}

}  // namespace lyrovia::song
