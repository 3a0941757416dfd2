// The wave format record as wave files, wave devices and media types carry it: tag, channels, samples per
// second, average bytes per second, block align, bits per sample and extra size, little-endian. A PCM
// "fmt " chunk holds the first 16 bytes only.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace lyrovia {

inline constexpr std::uint16_t kWaveFormatPcm = 1;
inline constexpr std::uint16_t kWaveFormatIeeeFloat = 3;

struct WaveFormat {
    static constexpr std::size_t kSize = 18;
    // The part written in a PCM "fmt " chunk: everything but the extra size.
    static constexpr std::size_t kPcmSize = 16;

    std::uint16_t formatTag = 0;
    std::uint16_t channels = 0;
    std::uint32_t samplesPerSec = 0;
    std::uint32_t avgBytesPerSec = 0;
    std::uint16_t blockAlign = 0;
    std::uint16_t bitsPerSample = 0;
    std::uint16_t extraSize = 0;

    friend bool operator==(const WaveFormat&, const WaveFormat&) = default;

    // Reads the first 18 bytes; null when fewer are given.
    static std::optional<WaveFormat> fromBytes(const std::uint8_t* bytes, std::size_t size);
    std::array<std::uint8_t, kSize> toBytes() const;
};

// A PCM format with the derived fields filled in from rate, channels and width.
WaveFormat makePcmFormat(std::uint32_t sampleRate, std::uint16_t channels, std::uint16_t bitsPerSample);

// The 44 bytes in front of the samples of the plainest wave file: RIFF "WAVE", a 16-byte "fmt " chunk with
// the PCM part of `format`, and the header of a "data" chunk of dataBytes bytes.
inline constexpr std::size_t kPcmWaveHeaderSize = 44;
std::array<std::uint8_t, kPcmWaveHeaderSize> pcmWaveFileHeader(const WaveFormat& format,
                                                               std::uint32_t dataBytes);

}  // namespace lyrovia
