// The PCM wave format record as wave files and wave devices carry it: the 18-byte form with its extra
// size (a 16-byte "fmt " chunk simply has none).
#pragma once

#include "platform/audio/audio_stream.h"

#include <cstddef>
#include <cstdint>

namespace lyrovia::audio {

constexpr std::uint16_t kWaveFormatPcm = 1;

struct WaveFormat {
    std::uint16_t formatTag = kWaveFormatPcm;
    std::uint16_t channels = 0;
    std::uint32_t samplesPerSec = 0;
    std::uint32_t avgBytesPerSec = 0;
    std::uint16_t blockAlign = 0;
    std::uint16_t bitsPerSample = 0;
    std::uint16_t extraSize = 0;

    bool operator==(const WaveFormat&) const = default;
};

constexpr std::size_t kWaveFormatBytes = 18;

// Little-endian (de)serialisation of the record. parse reads min(size, 18) bytes; missing fields stay 0.
void serializeWaveFormat(const WaveFormat& format, std::uint8_t out[kWaveFormatBytes]);
WaveFormat parseWaveFormat(const std::uint8_t* bytes, std::size_t size);

// A PCM format with the derived fields filled in from channels, rate and width.
WaveFormat makePcmFormat(std::uint32_t sampleRate, std::uint16_t channels, std::uint16_t bitsPerSample);

// True for formats our devices play and record: PCM, 1..8 channels, 8 or 16 bits, 1 kHz..384 kHz, a
// block alignment that matches channels and width.
bool isPlayablePcm(const WaveFormat& format);
PcmFormat toPcmFormat(const WaveFormat& format);

}  // namespace lyrovia::audio
