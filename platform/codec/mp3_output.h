// The file an MP3 is written into: plain writes at a position the encoder may move back (to fill in its
// tag frame), with the first failure kept as a result code. One thread at a time; blocks on file I/O.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lyrovia::codec {

class Mp3Output {
public:
    explicit Mp3Output(int fd) : fd_(fd) {}

    // 0, or the failure's result code (also kept in result()).
    int write(const void* data, std::size_t size);
    int writeAt(std::int64_t offset, const void* data, std::size_t size);
    // For encoders that manage their own file position (libsndfile's virtual I/O).
    std::int64_t seek(std::int64_t offset, int whence);
    std::int64_t tell() const { return position_; }
    std::int64_t read(void* data, std::size_t size);
    std::int64_t length();

    int result() const { return result_; }

private:
    int fail(int error);
    int fd_;
    std::int64_t position_ = 0;
    int result_ = 0;
};

}  // namespace lyrovia::codec
