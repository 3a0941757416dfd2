/*
 * Finds the "Qxpf" chunk at a given offset and describes the wave file inside it. The entry point
 * clamps the chunk's declared size to the bytes that follow, then hands just that slice to the
 * wave reader, which clamps its own chunks in turn. A cut file therefore yields partial figures,
 * and the caller learns of a missing format or data chunk from waveProblem.
 */
#include "voice_chunk.h"

#include <algorithm>

namespace lyrovia::inspect {
namespace {

// The caller must have checked that four bytes exist at this position. The cast to uint8_t stops a
// signed char of 0x80 or more from spreading its sign over the higher bytes.
std::uint32_t le32(std::string_view b, std::size_t at) {
    return std::uint32_t(std::uint8_t(b[at])) | std::uint32_t(std::uint8_t(b[at + 1])) << 8 |
           std::uint32_t(std::uint8_t(b[at + 2])) << 16 | std::uint32_t(std::uint8_t(b[at + 3])) << 24;
}
std::uint16_t le16(std::string_view b, std::size_t at) {
    return std::uint16_t(std::uint8_t(b[at]) | std::uint8_t(b[at + 1]) << 8);
}

void readWave(std::string_view wave, VoiceChunkInfo& info) {
    if (wave.size() < 12 || wave.substr(0, 4) != "RIFF" || wave.substr(8, 4) != "WAVE") {
        info.waveProblem = "not a wave file";
        return;
    }
    bool haveFormat = false, haveData = false;
    std::size_t at = 12;
    while (at + 8 <= wave.size() && !(haveFormat && haveData)) {
        const std::string_view id = wave.substr(at, 4);
        // Held in 64 bits so that adding the pad byte to a size of 0xFFFFFFFF cannot wrap to zero.
        const std::uint64_t size = le32(wave, at + 4);
        const std::size_t body = at + 8;
        const std::uint64_t present = std::min<std::uint64_t>(size, wave.size() - body);
        if (id == "fmt " && present >= 16) {
            info.formatTag = le16(wave, body);
            info.channels = le16(wave, body + 2);
            info.sampleRate = le32(wave, body + 4);
            info.bitsPerSample = le16(wave, body + 14);
            haveFormat = true;
        } else if (id == "data") {
            info.dataBytes = present;
            haveData = true;
        }
        // Chunks are word-aligned; each step moves on by at least a header.
        at = body + std::size_t(std::min<std::uint64_t>(size + (size & 1), wave.size() - body));
    }
    if (!haveFormat) {
        info.waveProblem = "no format chunk";
        return;
    }
    if (!haveData) info.waveProblem = "no data chunk";
    // Bits are rounded up to whole bytes: 22050 Hz, one channel and 16 bits give 44100, so 22050
    // data bytes last 0.5 s. A zero rate or channel count leaves seconds at 0.
    const std::uint64_t bytesPerSecond =
        std::uint64_t(info.sampleRate) * info.channels * ((info.bitsPerSample + 7u) / 8u);
    if (bytesPerSecond) info.seconds = double(info.dataBytes) / double(bytesPerSecond);
}

}  // namespace

std::optional<VoiceChunkInfo> readVoiceChunk(std::string_view file, std::uint64_t songPartLength) {
    // The first test must come first, or the unsigned subtraction would wrap for an offset beyond
    // the end.
    if (songPartLength > file.size() || file.size() - songPartLength < 8) return std::nullopt;
    const std::size_t at = std::size_t(songPartLength);
    if (file.substr(at, 4) != "Qxpf") return std::nullopt;
    VoiceChunkInfo info;
    info.offset = songPartLength;
    info.declaredSize = le32(file, at + 4);
    const std::size_t body = at + 8;
    info.presentSize = std::min<std::uint64_t>(info.declaredSize, file.size() - body);
    const std::uint64_t end = body + info.presentSize;
    info.padded = (info.declaredSize & 1) && info.presentSize == info.declaredSize && end < file.size();
    // Left at 0 for a cut chunk, which reaches the end of the file.
    if (info.presentSize == info.declaredSize) info.trailingBytes = file.size() - end - (info.padded ? 1 : 0);
    readWave(file.substr(body, std::size_t(info.presentSize)), info);
    return info;
}

}  // namespace lyrovia::inspect
