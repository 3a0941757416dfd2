/*
 * Converts spans of music time to reference time by adding up stretches of constant tempo; tempoAt
 * supplies the tempo the walk starts with, and both functions need the tempo map sorted by time.
 */
#include "platform/music/segment.h"

#include <algorithm>

namespace lyrovia::music {

std::uint32_t Segment::tempoAt(MusicTime time) const {
    std::uint32_t tempo = kDefaultTempo;
    for (const auto& change : tempoMap) {
        if (change.time > time) break;
        tempo = change.microsPerQuarter;
    }
    return tempo;
}

ReferenceTime Segment::referenceSpan(MusicTime from, MusicTime to, double factor) const {
    if (to <= from || factor <= 0.0) return 0;
    // One tick lasts tempo * 10 / 768 reference units at factor 1.
    double total = 0.0;
    MusicTime cursor = from;
    std::uint32_t tempo = tempoAt(from);
    for (const auto& change : tempoMap) {
        // Changes up to the cursor are already covered by tempoAt(from).
        if (change.time <= cursor) continue;
        if (change.time >= to) break;
        // 768 ticks at 500000 microseconds per quarter add 5000000 units.
        total += static_cast<double>(change.time - cursor) * tempo * 10.0 / kTicksPerQuarter;
        cursor = change.time;
        tempo = change.microsPerQuarter;
    }
    total += static_cast<double>(to - cursor) * tempo * 10.0 / kTicksPerQuarter;
    return static_cast<ReferenceTime>(total / factor);
}

}  // namespace lyrovia::music
