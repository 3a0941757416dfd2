#include "platform/audio/wave_format.h"

namespace lyrovia::audio {

namespace {
void put16(std::uint8_t* p, std::uint16_t v) {
    p[0] = std::uint8_t(v);
    p[1] = std::uint8_t(v >> 8);
}
void put32(std::uint8_t* p, std::uint32_t v) {
    put16(p, std::uint16_t(v));
    put16(p + 2, std::uint16_t(v >> 16));
}
std::uint16_t get16(const std::uint8_t* p) { return std::uint16_t(p[0] | p[1] << 8); }
std::uint32_t get32(const std::uint8_t* p) { return get16(p) | std::uint32_t(get16(p + 2)) << 16; }
}  // namespace

void serializeWaveFormat(const WaveFormat& f, std::uint8_t out[kWaveFormatBytes]) {
    put16(out, f.formatTag);
    put16(out + 2, f.channels);
    put32(out + 4, f.samplesPerSec);
    put32(out + 8, f.avgBytesPerSec);
    put16(out + 12, f.blockAlign);
    put16(out + 14, f.bitsPerSample);
    put16(out + 16, f.extraSize);
}

WaveFormat parseWaveFormat(const std::uint8_t* bytes, std::size_t size) {
    std::uint8_t full[kWaveFormatBytes] = {};
    for (std::size_t i = 0; i < size && i < kWaveFormatBytes; ++i)
        full[i] = bytes[i];
    WaveFormat f;
    f.formatTag = get16(full);
    f.channels = get16(full + 2);
    f.samplesPerSec = get32(full + 4);
    f.avgBytesPerSec = get32(full + 8);
    f.blockAlign = get16(full + 12);
    f.bitsPerSample = get16(full + 14);
    f.extraSize = get16(full + 16);
    return f;
}

WaveFormat makePcmFormat(std::uint32_t sampleRate, std::uint16_t channels, std::uint16_t bitsPerSample) {
    WaveFormat f;
    f.formatTag = kWaveFormatPcm;
    f.channels = channels;
    f.samplesPerSec = sampleRate;
    f.bitsPerSample = bitsPerSample;
    f.blockAlign = std::uint16_t(channels * (bitsPerSample / 8));
    f.avgBytesPerSec = sampleRate * f.blockAlign;
    f.extraSize = 0;
    return f;
}

bool isPlayablePcm(const WaveFormat& f) {
    if (f.formatTag != kWaveFormatPcm) return false;
    if (f.channels < 1 || f.channels > 8) return false;
    if (f.bitsPerSample != 8 && f.bitsPerSample != 16) return false;
    if (f.samplesPerSec < 1000 || f.samplesPerSec > 384000) return false;
    return f.blockAlign == f.channels * (f.bitsPerSample / 8);
}

PcmFormat toPcmFormat(const WaveFormat& f) {
    PcmFormat p;
    p.sampleRate = f.samplesPerSec;
    p.channels = f.channels;
    p.bitsPerSample = f.bitsPerSample;
    return p;
}

}  // namespace lyrovia::audio
