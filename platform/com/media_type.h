// Media types as media objects negotiate them, and the 18-byte wave format block that audio types carry.
#pragma once

#include "platform/com/guid.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace lyrovia::com {

inline constexpr Guid MEDIATYPE_Audio = guid("73647561-0000-0010-8000-00AA00389B71");
inline constexpr Guid MEDIASUBTYPE_PCM = guid("00000001-0000-0010-8000-00AA00389B71");
inline constexpr Guid MEDIASUBTYPE_IEEE_FLOAT = guid("00000003-0000-0010-8000-00AA00389B71");
inline constexpr Guid FORMAT_WaveFormatEx = guid("05589F81-C356-11CE-BF01-00AA0055595A");
// The kernel-streaming name of the same format type; both spellings are accepted.
inline constexpr Guid KSDATAFORMAT_SPECIFIER_WAVEFORMATEX = guid("05589F81-C356-11CE-BF01-00AA0055595A");

inline constexpr std::uint16_t WAVE_FORMAT_PCM = 1;
inline constexpr std::uint16_t WAVE_FORMAT_IEEE_FLOAT = 3;

// The wave format block, little-endian on disc and in media types:
// tag, channels, samples per second, average bytes per second, block align, bits per sample, extra size.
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

struct MediaType {
    Guid majortype;
    Guid subtype;
    bool fixedSizeSamples = false;
    bool temporalCompression = false;
    std::uint32_t sampleSize = 0;
    Guid formattype;
    std::vector<std::uint8_t> format;  // the format block (a WaveFormat for audio)

    friend bool operator==(const MediaType&, const MediaType&) = default;
};

// An audio media type carrying fmt, with the subtype that its format tag names.
MediaType audioMediaType(const WaveFormat& fmt);

}  // namespace lyrovia::com
