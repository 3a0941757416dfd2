// Media types as media objects negotiate them; audio types carry the 18-byte wave format block.
#pragma once

#include "platform/com/guid.h"
#include "platform/core/wave_format.h"

#include <cstdint>
#include <vector>

namespace lyrovia::com {

inline constexpr Guid MEDIATYPE_Audio = guid("73647561-0000-0010-8000-00AA00389B71");
inline constexpr Guid MEDIASUBTYPE_PCM = guid("00000001-0000-0010-8000-00AA00389B71");
inline constexpr Guid MEDIASUBTYPE_IEEE_FLOAT = guid("00000003-0000-0010-8000-00AA00389B71");
inline constexpr Guid FORMAT_WaveFormatEx = guid("05589F81-C356-11CE-BF01-00AA0055595A");
// The kernel-streaming name of the same format type; both spellings are accepted.
inline constexpr Guid KSDATAFORMAT_SPECIFIER_WAVEFORMATEX = guid("05589F81-C356-11CE-BF01-00AA0055595A");

inline constexpr std::uint16_t WAVE_FORMAT_PCM = kWaveFormatPcm;
inline constexpr std::uint16_t WAVE_FORMAT_IEEE_FLOAT = kWaveFormatIeeeFloat;

// The format block audio types carry.
using lyrovia::WaveFormat;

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
