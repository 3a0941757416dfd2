// Little-endian integers in byte buffers, as RIFF chunks, wave data and the format records hold them.
// Plain arithmetic on bytes: safe on the audio thread.
#pragma once

#include <cstdint>

namespace lyrovia {

constexpr std::uint16_t readLe16(const std::uint8_t* p) { return std::uint16_t(p[0] | p[1] << 8); }
constexpr std::uint32_t readLe32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}
constexpr void writeLe16(std::uint8_t* p, std::uint16_t v) {
    p[0] = std::uint8_t(v);
    p[1] = std::uint8_t(v >> 8);
}
constexpr void writeLe32(std::uint8_t* p, std::uint32_t v) {
    writeLe16(p, std::uint16_t(v));
    writeLe16(p + 2, std::uint16_t(v >> 16));
}

// A signed 16-bit sample.
constexpr std::int16_t readSample16(const std::uint8_t* p) { return std::int16_t(readLe16(p)); }
constexpr void writeSample16(std::uint8_t* p, std::int16_t v) { writeLe16(p, std::uint16_t(v)); }

}  // namespace lyrovia
