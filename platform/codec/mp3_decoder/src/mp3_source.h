// An MP3 stream opened through libmpg123, from a file or from bytes in memory: its format, its length in
// sample frames and its 16-bit PCM. Nothing in the bytes is trusted: every failure is a false or a
// negative result. One thread at a time; blocks on reading.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

typedef struct mpg123_handle_struct mpg123_handle;

namespace lyrovia::codec {

class Mp3Source {
public:
    Mp3Source() = default;
    ~Mp3Source();
    Mp3Source(const Mp3Source&) = delete;
    Mp3Source& operator=(const Mp3Source&) = delete;

    // True when the decoder library starts up.
    static bool decoderAvailable();

    // False when the bytes hold no MP3 frame the decoder takes.
    bool openFile(const std::string& path);
    bool openMemory(const std::uint8_t* data, std::size_t size);

    long rate() const { return rate_; }
    int channels() const { return channels_; }
    // Sample frames per channel: the tag frame's exact count, else counted from the frame headers (the
    // stream is read once; the position is kept). Negative when it cannot be told.
    std::int64_t lengthFrames();
    std::int64_t positionFrames();

    // Decodes up to size bytes of interleaved 16-bit samples in the stream's first format: the count (0
    // at the end), or -1 when the stream turns undecodable.
    std::int64_t read(std::uint8_t* into, std::size_t size);

private:
    bool prepare();
    bool settle();
    mpg123_handle* handle_ = nullptr;
    long rate_ = 0;
    int channels_ = 0;
    bool foreign_ = false;  // the frames being read are not of the first format
    // The in-memory bytes, read through the decoder's reader callbacks.
    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0, offset_ = 0;
    friend struct MemoryReader;
};

// Milliseconds of frames at rate, to the nearest, halves to even; the largest value for more.
std::uint32_t framesToMilliseconds(std::int64_t frames, long rate);

}  // namespace lyrovia::codec
