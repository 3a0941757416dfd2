// Output levels of our own streams, for the mixer's software lines: the wave-out line acts on the wave
// devices' output, the synthesizer line on the music runtime's output. Plain atomics: any thread, the
// audio threads included, read them without locks.
#pragma once

#include <atomic>

namespace lyrovia::levels {

enum class SoftwareLine { WaveOut = 0, Synth = 1 };

// Gain 0.0 .. 1.0 (default 1.0) and mute (default off) of a line.
void setGain(SoftwareLine line, float gain);
float gain(SoftwareLine line);
void setMute(SoftwareLine line, bool mute);
bool muted(SoftwareLine line);
// The factor to apply to samples: 0 when muted, else the gain. Real-time safe.
float effectiveGain(SoftwareLine line);

}  // namespace lyrovia::levels
