// What the sequencer hands to the render thread: synth commands stamped with the sample frame at which
// they take effect. Plain values, copied through the ring.
#pragma once

#include <cstdint>

namespace lyrovia::music {

// The bank of a program change that leaves its channel without an instrument.
constexpr std::uint16_t kNoBank = 0xFFFF;

enum class RenderEventType : std::uint8_t {
    NoteOn,
    NoteOff,
    Control,          // data1 = controller, data2 = value
    Program,          // data1 = program, value14 = soundfont bank of a resident preset (kNoBank: none)
    PitchBend,        // value14
    ChannelPressure,  // data1
    KeyPressure,      // data1 = key, data2 = pressure
    Sysex,            // sysex[0 .. sysexLength), without the F0 and F7 framing
    AllNotesOff,      // channel 0xFF = every channel
    AllSoundsOff,     // ends every voice of the channel at once (0xFF = every channel)
    FlushSegment,     // drop every queued event of `segment` not yet applied
    SegmentStart,     // the first tick of `segment` sounds at this frame; the buffer's effects are told
    SegmentEnd,       // `segment` ends at this frame (its last frame is the one before); likewise
};

struct RenderEvent {
    // Room for the longest message the synth acts on short of a bulk dump: scale/octave tuning in its
    // two-byte form (31 bytes unframed).
    static constexpr int kMaxSysex = 32;
    std::uint64_t frame = 0;
    std::uint32_t segment = 0;  // 0 = not part of a segment
    RenderEventType type = RenderEventType::NoteOn;
    std::uint8_t channel = 0;
    std::uint8_t data1 = 0;
    std::uint8_t data2 = 0;
    std::uint16_t value14 = 0;
    std::uint8_t sysexLength = 0;
    std::uint8_t sysex[kMaxSysex] = {};
};

}  // namespace lyrovia::music
