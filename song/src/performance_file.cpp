/*
 * Keeps a voice file inside a performance file as one RIFF chunk placed directly behind the song
 * part, and copies it out again. Both directions depend on the same songPartLength, since the
 * chunk is looked for at that offset and nowhere else. The data moves through copyBlocks in either
 * direction, so a voice is never held in memory whole.
 */
#include "song/performance_file.h"

#include "platform/riff/riff_file.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include <unistd.h>

namespace lyrovia::song {
namespace {

using riff::ChunkInfo;
using riff::OpenMode;
using riff::RiffFile;

constexpr riff::FourCC kVoiceChunk =
    riff::makeFourCC(kVoiceChunkId[0], kVoiceChunkId[1], kVoiceChunkId[2], kVoiceChunkId[3]);
// The transfer block of both directions.
constexpr std::size_t kBlock = 4096;

// Copies up to n bytes from one file to the other in blocks; false on a read or write error. The count
// copied is left in copied (short when the source ends first).
bool copyBlocks(RiffFile& from, RiffFile& to, std::uint64_t n, std::uint64_t& copied) {
    std::array<std::uint8_t, kBlock> block;
    copied = 0;
    while (copied < n) {
        // The last block is cut to what remains: 10000 bytes go as 4096, 4096 and 1808.
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(kBlock, n - copied));
        const std::int64_t got = from.read(block.data(), want);
        if (got < 0) return false;
        // An early end of the source is no error here, so a caller that needs all n bytes must
        // compare copied with n.
        if (got == 0) return true;
        if (to.write(block.data(), static_cast<std::size_t>(got)) != got) return false;
        copied += static_cast<std::uint64_t>(got);
    }
    return true;
}

}  // namespace

VoiceChunkWrite AppendVoiceChunk(const std::string& performancePath, std::uint64_t songPartLength,
                                 const std::string& voicePath) {
    RiffFile voice;
    if (!voice.open(voicePath, OpenMode::Read, kBlock)) return VoiceChunkWrite::VoiceUnreadable;
    const std::int64_t size = voice.fileSize();
    // The chunk's size field holds 32 bits; a larger voice cannot be kept in it.
    if (size < 0 || static_cast<std::uint64_t>(size) > 0xFFFFFFFEu) return VoiceChunkWrite::WriteFailed;

    RiffFile performance;
    if (!performance.open(performancePath, OpenMode::ReadWrite, kBlock))
        return VoiceChunkWrite::PerformanceUnwritable;
    const std::int64_t end = performance.fileSize();
    // A file shorter than its song part would leave a gap in front of the chunk.
    if (end < 0 || static_cast<std::uint64_t>(end) < songPartLength) return VoiceChunkWrite::WriteFailed;
    if (performance.seek(static_cast<std::int64_t>(songPartLength), SEEK_SET) < 0)
        return VoiceChunkWrite::WriteFailed;
    ChunkInfo chunk;
    chunk.id = kVoiceChunk;
    chunk.size = static_cast<std::uint32_t>(size);
    std::uint64_t copied = 0;
    // The size was measured before copying, so a voice file that has become shorter since then is
    // caught by comparing copied with it. Closing comes last, so that the truncation below, which
    // works by path, meets a finished file.
    if (!performance.createChunk(chunk) || !copyBlocks(voice, performance, chunk.size, copied) ||
        copied != chunk.size || !performance.ascend(chunk) || !performance.close())
        return VoiceChunkWrite::WriteFailed;
    // Nothing follows the chunk: an older, longer tail goes.
    const std::uint64_t whole = songPartLength + 8 + chunk.size + (chunk.size & 1);
    if (static_cast<std::uint64_t>(end) > whole &&
        ::truncate(performancePath.c_str(), static_cast<off_t>(whole)) != 0)
        return VoiceChunkWrite::WriteFailed;
    return VoiceChunkWrite::Written;
}

VoiceChunkRead ReadVoiceChunk(const std::string& performancePath, std::uint64_t songPartLength,
                              const std::string& voicePath) {
    RiffFile performance;
    if (!performance.open(performancePath, OpenMode::Read, kBlock)) return VoiceChunkRead::CopyFailed;
    ChunkInfo chunk;
    // This check precedes the creation of the voice file, so NoChunk leaves whatever is at
    // voicePath untouched.
    if (performance.seek(static_cast<std::int64_t>(songPartLength), SEEK_SET) < 0 ||
        !performance.descend(chunk) || chunk.id != kVoiceChunk)
        return VoiceChunkRead::NoChunk;
    RiffFile voice;
    if (!voice.open(voicePath, OpenMode::Create, kBlock)) return VoiceChunkRead::CopyFailed;
    std::uint64_t copied = 0;
    if (!copyBlocks(performance, voice, chunk.size, copied) || !voice.close())
        return VoiceChunkRead::CopyFailed;
    return copied == 0 ? VoiceChunkRead::Empty : VoiceChunkRead::Read;
}

}  // namespace lyrovia::song
