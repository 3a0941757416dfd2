// System exclusive messages that change which instruments the synth's channels hold: the General MIDI
// (1 and 2) system on, the GS mode set and the XG system on reset every channel to its default
// instrument; GS's "use for rhythm part" turns a channel into a drum channel or back, on its default
// instrument. The synth would select those instruments itself, loading their samples on the render
// thread; the performance reads them first, so it can make them resident beforehand.
//
// Plain logic, any thread. The bytes are without the F0 and F7 framing, as the synth takes them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lyrovia::music {

// The synth's own device id for system exclusive messages (set on the synth, so the two agree).
constexpr int kSysexDeviceId = 16;

enum class SysexEffect { None, Reset, RhythmPart };

struct SysexAction {
    SysexEffect effect = SysexEffect::None;
    bool gsMode = false;  // Reset: whether GS messages count from here on
    int channel = -1;     // RhythmPart: the MIDI channel (0-15)
    bool drum = false;    // RhythmPart: a drum channel from here on
};

// What the message does to the channels' instruments. `gsMode`: whether a GS mode set has put the synth
// into GS mode (it heeds the rhythm part messages only then).
SysexAction classifySysex(const std::uint8_t* data, std::size_t length, bool gsMode);

}  // namespace lyrovia::music
