// Peaks of a buffer and the 0..16 levels the meters show.
#pragma once

#include "platform/audio/wave_format.h"

#include <cstddef>
#include <cstdint>

namespace zelwave {

struct Peaks {
    std::int32_t left = 0;
    std::int32_t right = 0;
};

// Updates `peaks` from a buffer; formats other than mono/stereo 8/16-bit leave it as it was.
void measurePeaks(const std::uint8_t* data, std::size_t bytes, const lyrovia::audio::WaveFormat& format,
                  Peaks& peaks);
// peak * 16 / full scale (128 for 8-bit, 32767 for 16-bit), truncated.
std::int32_t levelOf(std::int32_t peak, unsigned bitsPerSample);

}  // namespace zelwave
