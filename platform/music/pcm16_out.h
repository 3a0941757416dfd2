// The render thread's float-to-PCM step: the synth's float planes become the 16-bit samples a device
// plays, and a gain applied to 16-bit samples. Both scale, round to the nearest value (ties to even) and
// clip to the 16-bit range. Real-time safe: no locks, no allocation.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lyrovia::music {

// Writes `frames` frames of `channels` interleaved samples to `out` from the left and right planes
// scaled by `gain`: one channel hears their mean, two hear them as they are, channels past the second
// are silent.
void writePcm16(const float* left, const float* right, float gain, int channels, std::int16_t* out,
                std::size_t frames);

// Scales `count` 16-bit samples in place.
void scalePcm16(std::int16_t* samples, std::size_t count, float gain);

}  // namespace lyrovia::music
