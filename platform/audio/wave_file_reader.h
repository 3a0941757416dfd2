// Finding the parts of a RIFF wave file: the "WAVE" form, its "fmt " record and its "data" chunk.
// Each step reports its own failure, so callers can name what is wrong with a file.
#pragma once

#include "platform/audio/wave_format.h"
#include "platform/riff/riff_file.h"

#include <cstdint>
#include <string>
#include <vector>

namespace lyrovia::audio {

enum class WaveFileError {
    None,
    CannotOpen,
    NotWave,   // no RIFF form of type "WAVE"
    NoFmt,     // no "fmt " chunk in it
    ShortFmt,  // the "fmt " chunk could not be read
    NotPcm,    // format tag other than PCM (only when PCM is required)
    NoData,    // no "data" chunk
};

struct WaveFileInfo {
    WaveFormat format;
    std::uint32_t fmtChunkSize = 0;
    std::int64_t formStart = 0;        // offset just behind the form type "WAVE"
    std::int64_t dataStart = 0;        // offset of the first data byte
    std::uint32_t dataSize = 0;        // as the chunk header states it
    std::int64_t dataHeaderStart = 0;  // offset of the "data" chunk's own 8-byte header
};

constexpr riff::FourCC kWaveForm = riff::makeFourCC('W', 'A', 'V', 'E');
constexpr riff::FourCC kFmtChunk = riff::makeFourCC('f', 'm', 't', ' ');
constexpr riff::FourCC kDataChunk = riff::makeFourCC('d', 'a', 't', 'a');

// Opens `path` for reading through a buffer of bufferSize bytes and walks it; on success the file is left
// positioned at the first data byte. On failure the file is closed.
WaveFileError openWaveFile(riff::RiffFile& file, const std::string& path, std::size_t bufferSize,
                           WaveFileInfo& info, bool requirePcm);

// Walks an open file to its "data" chunk without looking at the format (what the mixer needs).
bool findWaveData(riff::RiffFile& file, WaveFileInfo& info);

// Reads a whole PCM wave file into memory: for small files (test sounds, the virtual microphone).
bool readWholeWave(const std::string& path, WaveFormat& format, std::vector<std::uint8_t>& data);

}  // namespace lyrovia::audio
