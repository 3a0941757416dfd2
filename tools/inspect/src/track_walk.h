// An independent walk over a Standard MIDI file's track chunks, used to show what a working copy holds.
// Safe on any bytes: a walk stops at the end of its data and says so.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lyrovia::inspect {

struct TrackSummary {
    std::uint32_t length = 0;            // bytes of track data
    std::uint32_t events = 0;            // complete events found
    std::vector<std::uint8_t> channels;  // channels of the channel events, in order of first use
    std::string fault;                   // empty, or why the walk of this track stopped early
};

struct FileSummary {
    std::uint16_t format = 0;
    std::uint16_t declaredTracks = 0;
    std::uint16_t division = 0;
    std::vector<TrackSummary> tracks;
    std::string fault;  // empty, or why the file could not be walked to its end
};

FileSummary walkMidiFile(const std::vector<std::uint8_t>& bytes);

}  // namespace lyrovia::inspect
