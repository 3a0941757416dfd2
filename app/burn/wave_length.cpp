/*
 * Reads a wave's format and data size from its chunks and turns them into a playing time.
 * readHeader() does the file access and reports how far it got. measureWave() then applies the
 * format limits and uses the block alignment, while headerMilliseconds() skips those limits and
 * works from bits, channels and rate.
 */
#include "app/burn/wave_length.h"

#include "app/burn/burn_rules.h"
#include "platform/core/little_endian.h"
#include "platform/fs/fs.h"
#include "platform/riff/riff_file.h"

#include <cmath>

namespace lyrovia::burnwindow {
namespace {

struct Header {
    WaveCheck check = WaveCheck::Missing;
    std::uint16_t formatTag = 0, channels = 0, blockAlign = 0, bitsPerSample = 0;
    std::uint32_t sampleRate = 0, dataBytes = 0;
};

Header readHeader(const std::string& path) {
    Header h;
    if (!fs::fileExists(path)) return h;
    riff::RiffFile file;
    // check is set ahead to the failure that the next steps would mean, so an early return already
    // carries its reason.
    h.check = WaveCheck::NotAWave;
    if (!file.open(path, riff::OpenMode::Read)) return h;
    riff::ChunkInfo wave, fmt, data;
    wave.formType = riff::makeFourCC('W', 'A', 'V', 'E');
    if (!file.descend(wave, nullptr, riff::FindRiff)) return h;
    fmt.id = riff::makeFourCC('f', 'm', 't', ' ');
    if (!file.descend(fmt, &wave, riff::FindChunk)) return h;
    h.check = WaveCheck::Unreadable;
    std::uint8_t format[16];
    // The fields used lie in the first 16 bytes, so a longer "fmt " chunk is accepted and a
    // shorter one stops here.
    if (fmt.size < sizeof format || file.read(format, sizeof format) != std::int64_t(sizeof format)) return h;
    h.formatTag = readLe16(format);
    h.channels = readLe16(format + 2);
    h.sampleRate = readLe32(format + 4);
    h.blockAlign = readLe16(format + 12);
    h.bitsPerSample = readLe16(format + 14);
    // Leaves the "fmt " chunk so that the search for "data" goes on after it, not inside it.
    file.ascend(fmt);
    data.id = riff::makeFourCC('d', 'a', 't', 'a');
    if (!file.descend(data, &wave, riff::FindChunk)) return h;
    h.dataBytes = data.size;
    h.check = WaveCheck::Ok;
    return h;
}

}  // namespace

WaveLength measureWave(const std::string& path) {
    const Header h = readHeader(path);
    if (h.check != WaveCheck::Ok) return {h.check, 0};
    if (h.formatTag != 1) return {WaveCheck::NotPcm, 0};
    if (h.channels > 2 || h.bitsPerSample > 16) return {WaveCheck::Unsupported, 0};
    return {WaveCheck::Ok, waveMilliseconds(h.dataBytes, h.blockAlign, h.sampleRate)};
}

std::int64_t headerMilliseconds(const std::string& path) {
    const Header h = readHeader(path);
    // 16 bits, 2 channels and 44,100 Hz give 176,400 bytes a second, so 352,800 data bytes last
    // 2,000 ms. A header that was not read leaves zeros, which the test below turns into 0.
    const double bytesPerSecond = double(h.bitsPerSample) / 8.0 * h.channels * h.sampleRate;
    if (h.check != WaveCheck::Ok || bytesPerSecond <= 0) return 0;
    return std::int64_t(std::nearbyint(double(h.dataBytes) / bytesPerSecond * 1000.0));
}

}  // namespace lyrovia::burnwindow
