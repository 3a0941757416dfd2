/*
 * Checks a wave file, then pumps its samples through a block encoder into the file that will
 * become the target. convertWaveToMp3 hands writeBesideAndRename a callback that runs start,
 * encodeData and close in that order; finish comes only after the last block. One result code
 * passes through all the steps: the first failure is kept and the encoding steps after it are
 * skipped. The control's two atomics are relaxed because no other data is published through them.
 */
#include "platform/codec/wave_to_mp3.h"

#include "platform/audio/wave_file_reader.h"
#include "platform/codec/mp3_results.h"
#include "platform/fs/write_beside.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <new>
#include <vector>

namespace lyrovia::codec {
namespace {

constexpr std::size_t kReadBuffer = 1 << 16;

struct Source {
    riff::RiffFile file;
    audio::WaveFileInfo info;
};

// Reads the data chunk block by block into the encoder.
int encodeData(Source& source, Mp3BlockEncoder& encoder, ConversionControl& control) {
    const WaveFormat& format = source.info.format;
    const std::size_t align = format.blockAlign;
    // With 1152 per chunk and 16-bit stereo (alignment 4) a block is 4608 bytes, handed on as 2304
    // samples.
    const std::size_t blockBytes = encoder.samplesPerChunk() * align;
    const bool eightBit = format.bitsPerSample == 8;
    std::vector<std::int16_t> samples;
    std::vector<std::uint8_t> narrow;
    try {
        samples.resize(eightBit ? blockBytes : blockBytes / 2);
        if (eightBit) narrow.resize(blockBytes);
    } catch (const std::bad_alloc&) {
        return kOutOfMemory;
    }
    const std::uint64_t total = source.info.dataSize;
    // The alignment is not zero here, as convertWaveToMp3 has checked it. The torn bytes count as
    // read in the percentage, so it still ends at 100.
    std::uint64_t remaining = total - total % align;  // a torn last frame is not audio
    int shown = 0;
    while (remaining > 0) {
        const std::size_t bytes = std::size_t(std::min<std::uint64_t>(remaining, blockBytes));
        void* into = eightBit ? static_cast<void*>(narrow.data()) : static_cast<void*>(samples.data());
        if (source.file.read(into, bytes) != std::int64_t(bytes)) return kReadFailed;
        std::size_t count = bytes / 2;
        if (eightBit) {
            // 8-bit wave samples are unsigned with silence at 128: 0 becomes -32768, 128 becomes 0
            // and 255 becomes 32512.
            for (std::size_t i = 0; i < bytes; ++i)
                samples[i] = std::int16_t(narrow[i] * 256 - 32768);
            count = bytes;
        }
        if (const int code = encoder.encode(samples.data(), count)) return code;
        remaining -= bytes;
        const int percent = int((total - remaining) * 100 / total);
        if (percent > shown) control.percent.store(shown = percent, std::memory_order_relaxed);
        // Checked before finish, so a stop asked for during the last block still ends as stopped.
        if (control.stopRequested.load(std::memory_order_relaxed)) return kEncodingStopped;
    }
    return encoder.finish();
}

}  // namespace

bool bitRateTooHighForRate(std::uint32_t sampleRate, int kbps) {
    return sampleRate >= 8000 && sampleRate <= 22050 && kbps > 160;
}

int convertWaveToMp3(const std::string& wave, const std::string& mp3, int kbps, Mp3BlockEncoder& encoder,
                     ConversionControl& control) {
    // Only the percentage is reset. A stop requested before the call stays in force and takes
    // effect after the first block.
    control.percent.store(0, std::memory_order_relaxed);
    struct stat info {};
    if (::stat(wave.c_str(), &info) != 0) return kSourceMissing;
    Source source;
    if (audio::openWaveFile(source.file, wave, kReadBuffer, source.info, true) != audio::WaveFileError::None)
        return kSourceInvalid;
    const WaveFormat& format = source.info.format;
    if ((format.bitsPerSample != 8 && format.bitsPerSample != 16) || format.channels == 0 ||
        format.blockAlign != format.channels * format.bitsPerSample / 8)
        return kSourceInvalid;
    if (bitRateTooHighForRate(format.samplesPerSec, kbps)) return kBitRateNotForWave;

    int result = kTargetNotCreated;
    bool wrote = false;
    const bool placed = fs::writeBesideAndRename(
        mp3,
        [&](const std::string& temp) {
            wrote = true;
            const int fd = ::open(temp.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
            if (fd < 0) return false;
            Mp3Output out(fd);
            result = encoder.start(format, kbps, out);
            if (result == 0) result = encodeData(source, encoder, control);
            if (result == 0) result = out.result();
            // The descriptor is closed whatever happened before, but a close error counts only
            // when no earlier step failed.
            if (::close(fd) != 0 && result == 0) result = writeFailureResult(errno);
            return result == 0;
        },
        0644);
    // The file beside could not be made, or the finished one not flushed and renamed in.
    if (!placed && result == 0) result = wrote ? writeFailureResult(errno) : kTargetNotCreated;
    // The callback never ran, so errno tells why the file beside could not be made; a full disk or
    // quota gets its own code.
    if (!wrote && (errno == ENOSPC || errno == EDQUOT)) result = kDiskFull;
    return result;
}

}  // namespace lyrovia::codec
