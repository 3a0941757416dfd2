/*
 * Writes and reads go to a file descriptor at explicit offsets, so the position is a plain member
 * that seek, write and read move, apart from the descriptor's own. The first failed write is kept
 * in result_, and later writes return it without touching the file. Nothing here closes the
 * descriptor.
 */
#include "platform/codec/mp3_output.h"

#include "platform/codec/mp3_results.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace lyrovia::codec {

int Mp3Output::fail(int error) {
    if (result_ == 0) result_ = writeFailureResult(error);
    return result_;
}

int Mp3Output::write(const void* data, std::size_t size) {
    const int done = writeAt(position_, data, size);
    // A failed block leaves the position where it was, even if part of it reached the file.
    if (done == 0) position_ += std::int64_t(size);
    return done;
}

int Mp3Output::writeAt(std::int64_t offset, const void* data, std::size_t size) {
    if (result_ != 0) return result_;
    const auto* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::pwrite(fd_, p, size, off_t(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail(errno);
        // A zero-byte write would otherwise repeat forever.
        if (n == 0) return fail(ENOSPC);
        p += n;
        offset += n;
        size -= std::size_t(n);
    }
    return 0;
}

std::int64_t Mp3Output::seek(std::int64_t offset, int whence) {
    std::int64_t base = 0;
    if (whence == SEEK_CUR) base = position_;
    if (whence == SEEK_END) base = length();
    if (base < 0 || base + offset < 0) return -1;
    position_ = base + offset;
    return position_;
}

std::int64_t Mp3Output::read(void* data, std::size_t size) {
    const ssize_t n = ::pread(fd_, data, size, off_t(position_));
    if (n > 0) position_ += n;
    return n;
}

std::int64_t Mp3Output::length() {
    struct stat info {};
    return ::fstat(fd_, &info) == 0 ? std::int64_t(info.st_size) : -1;
}

}  // namespace lyrovia::codec
