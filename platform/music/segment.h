// A song as the performance plays it: timed events in music time, its tempo map and its length.
#pragma once

#include "platform/music/music_types.h"

#include <cstdint>
#include <vector>

namespace lyrovia::music {

enum class SegmentEventKind : std::uint8_t {
    Note,   // data1 = note number, data2 = velocity, duration in music time
    Midi,   // status (with channel bits cleared), data1, data2: controllers, pitch bend, pressures
    Patch,  // data1 = program
    Sysex,  // bytes [sysexOffset, sysexOffset + sysexLength) of Segment::sysexData, F0 included
};

struct SegmentEvent {
    MusicTime time = 0;
    SegmentEventKind kind = SegmentEventKind::Midi;
    std::uint16_t pchannel = 0;
    std::uint8_t status = 0;
    std::uint8_t data1 = 0;
    std::uint8_t data2 = 0;
    MusicTime duration = 0;
    std::uint32_t sysexOffset = 0;
    std::uint32_t sysexLength = 0;
};

struct TempoChange {
    MusicTime time = 0;
    std::uint32_t microsPerQuarter = kDefaultTempo;
};

struct Segment {
    std::vector<SegmentEvent> events;   // sorted by time, file order kept for equal times
    std::vector<TempoChange> tempoMap;  // sorted, first entry at time 0
    std::vector<std::uint8_t> sysexData;
    MusicTime length = 0;

    // The tempo in effect at a music time.
    std::uint32_t tempoAt(MusicTime time) const;
    // Reference time needed to play [from, to) of this segment at tempo factor `factor`.
    ReferenceTime referenceSpan(MusicTime from, MusicTime to, double factor) const;
};

}  // namespace lyrovia::music
