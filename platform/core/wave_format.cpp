/*
 * Converts wave formats to and from their 18-byte little-endian record, derives the dependent
 * fields of a PCM format, and builds the 44-byte header that precedes the samples in a wave file.
 * The header reuses toBytes, so the record layout is written in one place.
 */
#include "platform/core/wave_format.h"

#include "platform/core/little_endian.h"

#include <algorithm>

namespace lyrovia {

std::optional<WaveFormat> WaveFormat::fromBytes(const std::uint8_t* bytes, std::size_t size) {
    // Null or short input gives no format. Bytes beyond the record are ignored, and the field
    // values are not checked.
    if (!bytes || size < kSize) return std::nullopt;
    WaveFormat f;
    f.formatTag = readLe16(bytes);
    f.channels = readLe16(bytes + 2);
    f.samplesPerSec = readLe32(bytes + 4);
    f.avgBytesPerSec = readLe32(bytes + 8);
    f.blockAlign = readLe16(bytes + 12);
    f.bitsPerSample = readLe16(bytes + 14);
    f.extraSize = readLe16(bytes + 16);
    return f;
}

// The offsets mirror those in fromBytes; change both together.
std::array<std::uint8_t, WaveFormat::kSize> WaveFormat::toBytes() const {
    std::array<std::uint8_t, kSize> b{};
    writeLe16(b.data(), formatTag);
    writeLe16(b.data() + 2, channels);
    writeLe32(b.data() + 4, samplesPerSec);
    writeLe32(b.data() + 8, avgBytesPerSec);
    writeLe16(b.data() + 12, blockAlign);
    writeLe16(b.data() + 14, bitsPerSample);
    writeLe16(b.data() + 16, extraSize);
    return b;
}

WaveFormat makePcmFormat(std::uint32_t sampleRate, std::uint16_t channels, std::uint16_t bitsPerSample) {
    WaveFormat f;
    f.formatTag = kWaveFormatPcm;
    f.channels = channels;
    f.samplesPerSec = sampleRate;
    f.bitsPerSample = bitsPerSample;
    // One sample of each channel in whole bytes: 16-bit stereo gives 2 * (16 / 8) = 4. The byte
    // rate below needs this set first; at 22050 Hz it is 88200.
    f.blockAlign = std::uint16_t(channels * (bitsPerSample / 8));
    f.avgBytesPerSec = sampleRate * f.blockAlign;
    f.extraSize = 0;
    return f;
}

std::array<std::uint8_t, kPcmWaveHeaderSize> pcmWaveFileHeader(const WaveFormat& format,
                                                               std::uint32_t dataBytes) {
    std::array<std::uint8_t, kPcmWaveHeaderSize> h{};
    // Copies exactly four characters without a closing null, so id must have at least four.
    auto fourCc = [&](std::size_t at, const char* id) {
        for (std::size_t i = 0; i < 4; ++i)
            h[at + i] = std::uint8_t(id[i]);
    };
    fourCc(0, "RIFF");
    // The RIFF size leaves out its own first 8 bytes: 36 + dataBytes, so 1000 data bytes give
    // 1036.
    writeLe32(h.data() + 4, std::uint32_t(kPcmWaveHeaderSize - 8) + dataBytes);
    fourCc(8, "WAVE");
    fourCc(12, "fmt ");
    writeLe32(h.data() + 16, WaveFormat::kPcmSize);
    const auto record = format.toBytes();
    // Copies 16 bytes, the chunk size written above, and so drops extraSize. The record ends at 20
    // + 16 = 36, where the data chunk starts.
    std::copy(record.begin(), record.begin() + WaveFormat::kPcmSize, h.begin() + 20);
    fourCc(36, "data");
    // Counts the sample bytes alone; they follow directly after the header.
    writeLe32(h.data() + 40, dataBytes);
    return h;
}

}  // namespace lyrovia
