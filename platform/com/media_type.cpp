#include "platform/com/media_type.h"

namespace lyrovia::com {

namespace {
std::uint16_t le16(const std::uint8_t* p) { return std::uint16_t(p[0] | p[1] << 8); }
std::uint32_t le32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}
void put16(std::uint8_t* p, std::uint16_t v) {
    p[0] = std::uint8_t(v);
    p[1] = std::uint8_t(v >> 8);
}
void put32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = std::uint8_t(v >> (8 * i));
}
}  // namespace

std::optional<WaveFormat> WaveFormat::fromBytes(const std::uint8_t* bytes, std::size_t size) {
    if (!bytes || size < kSize) return std::nullopt;
    WaveFormat f;
    f.formatTag = le16(bytes);
    f.channels = le16(bytes + 2);
    f.samplesPerSec = le32(bytes + 4);
    f.avgBytesPerSec = le32(bytes + 8);
    f.blockAlign = le16(bytes + 12);
    f.bitsPerSample = le16(bytes + 14);
    f.extraSize = le16(bytes + 16);
    return f;
}

std::array<std::uint8_t, WaveFormat::kSize> WaveFormat::toBytes() const {
    std::array<std::uint8_t, kSize> b{};
    put16(b.data(), formatTag);
    put16(b.data() + 2, channels);
    put32(b.data() + 4, samplesPerSec);
    put32(b.data() + 8, avgBytesPerSec);
    put16(b.data() + 12, blockAlign);
    put16(b.data() + 14, bitsPerSample);
    put16(b.data() + 16, extraSize);
    return b;
}

MediaType audioMediaType(const WaveFormat& fmt) {
    MediaType t;
    t.majortype = MEDIATYPE_Audio;
    t.subtype = fmt.formatTag == WAVE_FORMAT_IEEE_FLOAT ? MEDIASUBTYPE_IEEE_FLOAT : MEDIASUBTYPE_PCM;
    t.fixedSizeSamples = true;
    t.sampleSize = fmt.blockAlign;
    t.formattype = FORMAT_WaveFormatEx;
    auto bytes = fmt.toBytes();
    t.format.assign(bytes.begin(), bytes.end());
    return t;
}

}  // namespace lyrovia::com
