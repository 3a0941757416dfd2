// Performance messages: what flows through the tool graphs to the synth. Type and flag values are the
// ones the engine's callers know.
#pragma once

#include "platform/music/music_types.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace lyrovia::music {

class ToolGraph;

enum PMsgType : std::uint32_t {
    PMSGT_MIDI = 0,
    PMSGT_NOTE = 1,
    PMSGT_SYSEX = 2,
    PMSGT_NOTIFICATION = 3,
    PMSGT_TEMPO = 4,
    PMSGT_PATCH = 7,
    PMSGT_TRANSPOSE = 8,
};

enum PMsgFlags : std::uint32_t {
    PMSGF_REFTIME = 1,
    PMSGF_MUSICTIME = 2,
    PMSGF_TOOL_IMMEDIATE = 4,
    PMSGF_TOOL_QUEUE = 8,
};

enum NoteFlags : std::uint8_t { NOTEF_NOTEON = 1 };

struct PMsg {
    std::uint32_t size = 0;
    ReferenceTime referenceTime = 0;
    MusicTime musicTime = 0;
    std::uint32_t flags = 0;
    std::uint32_t pchannel = 0;
    std::uint32_t virtualTrack = 0;
    std::uint32_t type = PMSGT_MIDI;
    std::uint32_t voiceId = 0;
    std::uint32_t group = 0xFFFFFFFF;
    // Where the message is in its tool graph: the graph, and the index of the tool it goes to next
    // (-1 before it was first stamped).
    ToolGraph* graph = nullptr;
    int toolIndex = -1;
    std::uint32_t segmentStateId = 0;  // the segment state that produced it, 0 for sent messages

    // Note.
    MusicTime duration = 0;
    std::uint16_t musicValue = 0;
    std::uint16_t measure = 0;
    std::int16_t offset = 0;
    std::uint8_t beat = 0, grid = 0, velocity = 0, noteFlags = 0, timeRange = 0, durRange = 0, velRange = 0,
                 playModeFlags = 0, subChordLevel = 0, midiValue = 0;
    std::int8_t transpose = 0;
    // MIDI.
    std::uint8_t status = 0, byte1 = 0, byte2 = 0;
    // Patch.
    std::uint8_t instrument = 0, msb = 0, lsb = 0;
    // Transpose.
    std::int16_t transposition = 0;
    std::uint16_t mergeIndex = 0;
    // System exclusive, F0 included.
    std::vector<std::uint8_t> sysex;
};

using PMsgPtr = std::unique_ptr<PMsg>;

}  // namespace lyrovia::music
