// The performance file: a Standard MIDI file (the song part, L bytes) followed by one "Qxpf" chunk that
// holds the recorded voice as a whole wave file. The chunk's size is 32-bit little-endian (unlike the
// MIDI chunks) and odd data is followed by a zero pad byte. Nothing follows the chunk.
//
// Any thread (no shared state); blocks on file I/O.
#pragma once

#include <cstdint>
#include <string>

namespace lyrovia::song {

constexpr char kVoiceChunkId[] = "Qxpf";

enum class VoiceChunkWrite {
    Written,
    VoiceUnreadable,        // the voice file cannot be opened
    PerformanceUnwritable,  // the performance file cannot be opened to add the chunk
    WriteFailed,            // the voice could not be read or written whole (a full disk)
};

// Writes the voice file as the voice chunk at songPartLength of the existing performance file, with its
// pad byte; whatever lay there and behind it is cut off.
VoiceChunkWrite AppendVoiceChunk(const std::string& performancePath, std::uint64_t songPartLength,
                                 const std::string& voicePath);

enum class VoiceChunkRead {
    Read,        // the voice (or, in a file cut short, the part of it that is there) was copied
    NoChunk,     // no "Qxpf" chunk header at songPartLength: the file is a plain song
    Empty,       // a voice chunk with no data in it: nothing to keep
    CopyFailed,  // the performance or the voice file could not be read or written
};

// Copies the data of the voice chunk at songPartLength of the performance file into voicePath (an
// existing file, replaced). A size claimed beyond the end of the file copies what is there: the read
// stops at the end of the file.
VoiceChunkRead ReadVoiceChunk(const std::string& performancePath, std::uint64_t songPartLength,
                              const std::string& voicePath);

}  // namespace lyrovia::song
