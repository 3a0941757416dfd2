// Read-only access to a regular file by offset. Song files and MP3 files are read a piece at a time
// (a performance file carries its whole recording behind the song), so nothing here loads a file whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lyrovia::song {

class InputFile {
public:
    // Opens path for reading. Anything but a regular file (a folder, a FIFO that would block) stays closed.
    explicit InputFile(const std::string& path);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    std::uint64_t size() const { return size_; }

    // Reads up to n bytes at offset into out (resized to what was read). Empty on an I/O error; a
    // result below n is a short read (the file ends first).
    std::optional<std::size_t> readAt(std::uint64_t offset, std::size_t n,
                                      std::vector<std::uint8_t>& out) const;
    // True only when all n bytes at offset were read.
    bool readExactly(std::uint64_t offset, std::size_t n, std::vector<std::uint8_t>& out) const {
        auto got = readAt(offset, n, out);
        return got && *got == n;
    }

private:
    int fd_ = -1;
    std::uint64_t size_ = 0;
};

}  // namespace lyrovia::song
