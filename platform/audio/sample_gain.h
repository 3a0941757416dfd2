// Copies PCM while applying a gain: the output level of the wave devices. Real-time safe.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lyrovia::audio {

void copyWithGain(std::uint8_t* dst, const std::uint8_t* src, std::size_t bytes, unsigned bitsPerSample,
                  float gain);

}  // namespace lyrovia::audio
