// Units and message shapes of the music runtime.
//
// Music time counts 768 ticks per quarter note (signed 32-bit); reference time counts 100-nanosecond
// units (signed 64-bit). A PChannel is a performance channel; PChannel n plays on synth channel n and
// reports MIDI channel n % 16.
#pragma once

#include <cstdint>

namespace lyrovia::music {

using MusicTime = std::int32_t;
using ReferenceTime = std::int64_t;

constexpr MusicTime kTicksPerQuarter = 768;
constexpr ReferenceTime kReferencePerSecond = 10'000'000;
constexpr int kMaxPChannels = 240;                // the synth's channel count (a multiple of 16)
constexpr std::uint32_t kDefaultTempo = 500'000;  // microseconds per quarter note

inline int midiChannelOf(std::uint32_t pchannel) { return static_cast<int>(pchannel % 16); }
inline bool isDrumPChannel(std::uint32_t pchannel) { return midiChannelOf(pchannel) == 9; }

}  // namespace lyrovia::music
