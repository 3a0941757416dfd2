// The exports: checks and length through Mp3Source, and one decoding at a time, written beside the target
// wave and renamed in when complete, with its percentage and stop shared with the callers' other threads.
#include "mp3_source.h"
#include "vuzu3vav/vuzu3vav.h"

#include "platform/audio/wave_file_reader.h"
#include "platform/codec/mp3_results.h"
#include "platform/fs/write_beside.h"

#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <vector>

using namespace lyrovia;
using namespace lyrovia::codec;

namespace {

std::atomic<int> g_percent{0};
std::atomic<bool> g_stop{false};
// Taken with an exchange, so of two simultaneous calls exactly one sees false and goes on.
std::atomic<bool> g_busy{false};

constexpr std::size_t kBlock = 1 << 16;
// Comes to 4294967231 bytes of samples; the 64 held back leave room for the headers, which the
// RIFF size counts too.
constexpr std::uint64_t kMaxWaveData = 0xFFFFFFFFull - 64;  // what a RIFF size field can hold

int writeFailure(int error) {
    return writeFailureResult(error) == kDiskFull ? kDecodingDiskFull : kWriteFailed;
}

// Decodes into the open file at temp; 0 or a result code.
int decodeInto(Mp3Source& source, const std::string& temp) {
    riff::RiffFile out;
    if (!out.open(temp, riff::OpenMode::Create, kBlock)) return kTargetNotCreated;
    const WaveFormat format =
        makePcmFormat(std::uint32_t(source.rate()), std::uint16_t(source.channels()), 16);
    riff::ChunkInfo form, fmt, data;
    form.formType = audio::kWaveForm;
    fmt.id = audio::kFmtChunk;
    data.id = audio::kDataChunk;
    const auto raw = format.toBytes();
    int code = kMp3Ok;
    // Cleared so that a failure below is not classified by an error left over from earlier calls.
    errno = 0;
    if (!out.createChunk(form, riff::CreateRiff) || !out.createChunk(fmt) ||
        out.write(raw.data(), WaveFormat::kPcmSize) != std::int64_t(WaveFormat::kPcmSize) ||
        !out.ascend(fmt) || !out.createChunk(data))
        code = writeFailure(errno);
    // Asked for before the first read, since it may scan the whole stream. A negative or zero
    // length does not stop the decoding; the percentage then stays at 0 until the end.
    const std::int64_t total = source.lengthFrames();
    std::vector<std::uint8_t> block(kBlock);
    std::uint64_t written = 0;
    while (code == kMp3Ok) {
        // Checked once per block, so a stop takes effect after at most 65536 bytes of samples,
        // which is 16384 stereo frames.
        if (g_stop.load(std::memory_order_relaxed)) {
            code = kDecodingStopped;
            break;
        }
        const std::int64_t got = source.read(block.data(), block.size());
        if (got < 0) code = kSourceInvalid;
        if (got <= 0) break;
        written += std::uint64_t(got);
        if (written > kMaxWaveData)
            code = kWriteFailed;
        else if (out.write(block.data(), std::size_t(got)) != got)
            code = writeFailure(errno);
        // Frame 44100 of 88200 gives 50. The cap at 99 keeps 100 for a wave that has also been
        // renamed into place.
        if (total > 0)
            g_percent.store(int(std::min<std::int64_t>(99, source.positionFrames() * 100 / total)),
                            std::memory_order_relaxed);
    }
    // The inner chunk is closed before the form that encloses it. This is skipped after a failure
    // or a stop, and the close below never replaces an earlier code.
    if (code == kMp3Ok && (!out.ascend(data) || !out.ascend(form))) code = writeFailure(errno);
    errno = 0;
    if (!out.close() && code == kMp3Ok) code = writeFailure(errno);
    return code;
}

}  // namespace

extern "C" {

int IsMP3CodecFound(void) { return Mp3Source::decoderAvailable() ? 1 : 0; }

int IsConversionPossible(const char* mp3) {
    Mp3Source source;
    return mp3 && source.openFile(mp3) ? 1 : 0;
}

// An unknown length comes back negative and turns into 0 here. 66150 frames at 44100 Hz give 1500.
unsigned GetLengthOfMp3File(const char* mp3) {
    Mp3Source source;
    if (!mp3 || !source.openFile(mp3)) return 0;
    return framesToMilliseconds(source.lengthFrames(), source.rate());
}

int ConvertMP3FileIntoWave(const char* mp3, const char* wave) {
    if (!mp3 || !wave) return kSourceMissing;
    // A refused call returns before the resets below, so it disturbs neither the progress nor a
    // pending stop of the running decoding.
    if (g_busy.exchange(true)) return kConversionBusy;
    g_stop.store(false);
    g_percent.store(0);
    int code = kMp3Ok;
    struct stat info {};
    Mp3Source source;
    // Tells a missing file from one that exists but does not open as MP3, which openFile alone
    // reports alike.
    if (::stat(mp3, &info) != 0)
        code = kSourceMissing;
    else if (!source.openFile(mp3))
        code = kSourceInvalid;
    if (code == kMp3Ok) {
        bool wrote = false;
        // Stands as the result if the helper fails before it calls the lambda; otherwise
        // decodeInto's result replaces it.
        code = kTargetNotCreated;
        const bool placed = fs::writeBesideAndRename(
            wave,
            [&](const std::string& temp) {
                wrote = true;
                code = decodeInto(source, temp);
                return code == kMp3Ok;
            },
            0644);
        // Decoding succeeded but the finished file did not reach its place, so the code comes from
        // errno.
        if (!placed && code == kMp3Ok) code = writeFailure(errno);
        if (!wrote && (errno == ENOSPC || errno == EDQUOT)) code = kDecodingDiskFull;
    }
    if (code == kMp3Ok) g_percent.store(100);
    g_busy.store(false);
    return code;
}

int GetStatus(void) { return g_percent.load(std::memory_order_relaxed); }

int StopConversion(void) {
    // Only raises the flag; the decoding loop ends itself at its next check. A request made while
    // nothing runs is dropped, because the next conversion clears the flag as it starts.
    g_stop.store(true);
    return 0;
}

}  // extern "C"
