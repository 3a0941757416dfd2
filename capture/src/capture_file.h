// The wave file the effect writes: RIFF "WAVE" with "fmt ", a "fact" chunk holding the number of data
// bytes, and "data". The sizes and the "fact" value are only right once the file is closed; until then
// "fact" holds 0xFFFFFFFF, which marks a capture that never finished.
//
// Used by one thread at a time (the caller serialises). write runs on the render thread: it copies into
// the file's I/O buffer and writes the buffer out when full, allocating nothing.
#pragma once

#include "platform/com/media_type.h"
#include "platform/riff/riff_file.h"

#include <cstdint>

namespace lyrovia::wavetap {

class CaptureFile {
public:
    static constexpr std::size_t kBufferSize = 256 * 1024;
    // RIFF sizes are 32-bit: beyond this much data the header sizes would wrap and the whole file read
    // as garbage, so later blocks are refused and the file stays valid with what it holds.
    static constexpr std::uint64_t kMaxDataBytes = 0xFFFFFFFFull - 64;

    explicit CaptureFile(std::uint64_t maxDataBytes = kMaxDataBytes) : maxDataBytes_(maxDataBytes) {}
    ~CaptureFile() { close(); }
    CaptureFile(const CaptureFile&) = delete;
    CaptureFile& operator=(const CaptureFile&) = delete;

    // Creates (or empties) the file and writes everything up to the start of the data. False when the
    // file cannot be made; the reason is traced and no file stays open.
    bool start(const char* name, const com::WaveFormat& format);
    bool isOpen() const { return open_; }
    // False (and traced) when the bytes cannot be written or would not fit the file's size limit; a
    // block is written whole or not at all.
    bool write(const std::uint8_t* data, std::uint32_t size);
    // Fixes the chunk sizes and the "fact" value and closes. Does nothing without an open file.
    void close();
    std::uint64_t bytesWritten() const { return bytes_; }

private:
    bool writeHeader(const com::WaveFormat& format);
    riff::RiffFile file_;
    riff::ChunkInfo riff_;
    riff::ChunkInfo data_;
    std::uint64_t maxDataBytes_;
    std::uint64_t bytes_ = 0;
    bool open_ = false;
    bool full_ = false;  // the size limit was reached (traced once per file)
};

}  // namespace lyrovia::wavetap
