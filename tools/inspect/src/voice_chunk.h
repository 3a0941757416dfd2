// A performance's voice as the file holds it: the "Qxpf" chunk right after the song part, and the wave
// file inside it (its format and how long it plays). Reads what is there: a chunk or a wave cut short is
// described as far as it goes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lyrovia::inspect {

struct VoiceChunkInfo {
    std::uint64_t offset = 0;         // of the chunk's header ("Qxpf" and the size)
    std::uint32_t declaredSize = 0;   // the size the header gives
    std::uint64_t presentSize = 0;    // how much of it the file holds
    bool padded = false;              // odd data is followed by its pad byte
    std::uint64_t trailingBytes = 0;  // bytes after the chunk (and its pad), which a performance never has
    // The wave inside; waveProblem says why its format is not known when it is not.
    std::string waveProblem;
    std::uint16_t formatTag = 0, channels = 0, bitsPerSample = 0;
    std::uint32_t sampleRate = 0;
    std::uint64_t dataBytes = 0;  // of the wave's data present
    double seconds = 0;           // the data's playing time
};

// The voice chunk at songPartLength of file (a performance file's bytes); none when no "Qxpf" chunk
// starts there.
std::optional<VoiceChunkInfo> readVoiceChunk(std::string_view file, std::uint64_t songPartLength);

}  // namespace lyrovia::inspect
