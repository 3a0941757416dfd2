/*
 * Mixes two wave files block by block into a new one. The first file is opened and parsed before
 * the output is created, so a bad first input leaves the output path untouched. Its header bytes
 * are then copied, and each round reads one block per input, mixes into the first's block and
 * writes that. An input that has ended gives blocks of length 0, so the longer one sets the
 * output's length.
 */
#include "platform/audio/wave_mix.h"

#include "platform/audio/wave_file_reader.h"
#include "platform/core/little_endian.h"
#include "platform/riff/riff_file.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace lyrovia::audio {

namespace {
constexpr std::size_t kFileBuffer = 65536;

std::int16_t sampleAt(const std::uint8_t* p) { return readSample16(p); }
// The sum is formed as int and clamped, so 30000 + 10000 is stored as 32767 instead of wrapping to
// a negative sample.
void storeSample(std::uint8_t* p, int v) { writeSample16(p, std::int16_t(std::clamp(v, -32768, 32767))); }

// One input's data chunk, read block by block.
struct MixInput {
    riff::RiffFile file;
    std::uint32_t size = 0;
    std::uint64_t used = 0;
    bool hasData = false;

    // Returns the bytes read and clears hasData at the input's end. A chunk of 5000 bytes gives
    // 2048, 2048 and 904. Only an input's last block can be short, which keeps both inputs at the
    // same sample offset.
    std::size_t readBlock(std::uint8_t* block) {
        if (!hasData) return 0;
        const std::size_t want = std::size_t(std::min<std::uint64_t>(kMixBlockBytes, size - used));
        const std::int64_t got = want ? file.read(block, want) : 0;
        // A file shorter than its chunk header claims ends where its bytes end.
        if (got <= 0 || std::size_t(got) < want) hasData = false;
        const std::size_t n = got > 0 ? std::size_t(got) : 0;
        used += n;
        if (used >= size) hasData = false;
        return n;
    }
};
}  // namespace

void mixBlock16(std::uint8_t* a, std::size_t lenA, const std::uint8_t* b, std::size_t lenB) {
    const std::size_t n = std::max(lenA, lenB);
    std::size_t i = 0;
    for (; i + 1 < n; i += 2) {
        // Past the first input's end the buffer still holds old bytes; zeroing them makes the sum
        // equal the second input's sample.
        if (i >= lenA) a[i] = a[i + 1] = 0;
        if (i + 1 < lenB) storeSample(a + i, sampleAt(a + i) + sampleAt(b + i));
    }
    if (i < n) {  // an odd trailing byte: the longer input's byte
        if (i >= lenA) a[i] = i < lenB ? b[i] : 0;
    }
}

bool mixWaveFiles(const std::string& first, const std::string& second, const std::string& output,
                  const WaveMixHooks& hooks) {
    MixInput a, b;
    WaveFileInfo infoA, infoB;
    if (!a.file.open(first, riff::OpenMode::Read, kFileBuffer) || !findWaveData(a.file, infoA)) return false;
    a.size = infoA.dataSize;
    a.hasData = a.size > 0;

    riff::RiffFile out;
    if (!out.open(output, riff::OpenMode::Create, kFileBuffer)) return false;
    std::vector<std::uint8_t> blockA(kMixBlockBytes), blockB(kMixBlockBytes);

    // The output's header: every byte of the first file between "WAVE" and its "data" chunk header.
    riff::ChunkInfo form, data;
    form.formType = kWaveForm;
    data.id = kDataChunk;
    if (!out.createChunk(form, riff::CreateRiff)) return false;
    if (a.file.seek(infoA.formStart, SEEK_SET) < 0) return false;
    // In a plain 44-byte header this copies the 24 bytes from offset 12 to 36. blockA is free as
    // scratch space until mixing starts.
    for (std::int64_t left = infoA.dataHeaderStart - infoA.formStart; left > 0;) {
        const std::size_t want = std::size_t(std::min<std::int64_t>(left, kMixBlockBytes));
        if (a.file.read(blockA.data(), want) != std::int64_t(want)) return false;
        if (out.write(blockA.data(), want) != std::int64_t(want)) return false;
        left -= std::int64_t(want);
    }
    if (a.file.seek(infoA.dataStart, SEEK_SET) < 0 || !out.createChunk(data)) return false;

    if (b.file.open(second, riff::OpenMode::Read, kFileBuffer) && findWaveData(b.file, infoB) &&
        b.file.seek(infoB.dataStart, SEEK_SET) >= 0) {
        b.size = infoB.dataSize;
        b.hasData = b.size > 0;
    }

    std::uint64_t written = 0;
    while (a.hasData || b.hasData) {
        const std::size_t lenA = a.readBlock(blockA.data());
        const std::size_t lenB = b.readBlock(blockB.data());
        const std::size_t n = std::max(lenA, lenB);
        mixBlock16(blockA.data(), lenA, blockB.data(), lenB);
        // n is 0 when a file was cut off exactly at a block boundary.
        if (n && out.write(blockA.data(), n) != std::int64_t(n)) return false;
        written += n;
        if (hooks.progress) hooks.progress(written);
        // Leaving the loop still runs the ascend calls below, inner chunk before outer, so a
        // cancelled mix is finished like a full one.
        if (hooks.cancelled && hooks.cancelled()) break;
    }
    if (!out.ascend(data) || !out.ascend(form)) return false;
    return out.close();
}

}  // namespace lyrovia::audio
