/*
 * Finds the loudest sample per channel in a PCM buffer and scales such a peak to a meter step.
 * measurePeaks replaces the previous peaks rather than holding a maximum, and levelOf must be
 * given the same sample width.
 */
#include "wave/src/peak_levels.h"

#include "platform/core/little_endian.h"

#include <algorithm>
#include <cstdlib>

namespace zelwave {

namespace {
int sampleMagnitude(const std::uint8_t* p, unsigned bits) {
    if (bits == 8) return std::abs(int(p[0]) - 128);
    // Widening to int first lets -32768 become 32768 without overflow.
    return std::abs(int(lyrovia::readSample16(p)));
}
}  // namespace

void measurePeaks(const std::uint8_t* data, std::size_t bytes, const lyrovia::audio::WaveFormat& format,
                  Peaks& peaks) {
    const unsigned bits = format.bitsPerSample;
    if ((bits != 8 && bits != 16) || (format.channels != 1 && format.channels != 2)) return;
    const std::size_t sample = bits / 8;
    if (format.channels == 1) {
        int peak = 0;
        for (std::size_t i = 0; i + sample <= bytes; i += sample)
            peak = std::max(peak, sampleMagnitude(data + i, bits));
        peaks.left = peaks.right = peak;
        return;
    }
    int left = 0, right = 0;
    for (std::size_t i = 0; i + 2 * sample <= bytes; i += 2 * sample) {
        left = std::max(left, sampleMagnitude(data + i, bits));
        right = std::max(right, sampleMagnitude(data + i + sample, bits));
    }
    peaks.left = left;
    peaks.right = right;
}

// A 16-bit peak of 16384 gives 262144 / 32767 = 8, and 32768 still gives 16.
std::int32_t levelOf(std::int32_t peak, unsigned bitsPerSample) {
    const std::int32_t fullScale = bitsPerSample == 8 ? 128 : 32767;
    return peak * 16 / fullScale;
}

}  // namespace zelwave
