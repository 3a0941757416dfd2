#include "platform/audio/sample_gain.h"

#include "platform/core/little_endian.h"

#include <cmath>
#include <cstring>

namespace lyrovia::audio {

void copyWithGain(std::uint8_t* dst, const std::uint8_t* src, std::size_t bytes, unsigned bitsPerSample,
                  float gain) {
    if (gain >= 1.0f) {
        std::memcpy(dst, src, bytes);
        return;
    }
    if (gain < 0.0f) gain = 0.0f;
    if (bitsPerSample == 8) {
        for (std::size_t i = 0; i < bytes; ++i)
            dst[i] = std::uint8_t(128 + std::lround((int(src[i]) - 128) * gain));
        return;
    }
    std::size_t i = 0;
    for (; i + 1 < bytes; i += 2) {
        writeSample16(dst + i, std::int16_t(std::lround(readSample16(src + i) * gain)));
    }
    if (i < bytes) dst[i] = src[i];  // half a sample at a buffer's edge: byte offsets stay exact
}

}  // namespace lyrovia::audio
