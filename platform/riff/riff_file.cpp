/*
 * Reads and writes RIFF chunks through one buffer, which mirrors the file from bufStart_ for
 * bufLen_ bytes and keeps one dirty span still to be written. read, write, seek and the chunk
 * calls share the position pos_; the descriptor's own offset plays no part, as pread and pwrite
 * get explicit offsets. descend stops inside a chunk's data, createChunk writes a provisional
 * header, and ascend completes it and steps past the chunk. Changes reach the file when the buffer
 * moves or fills, and on flush and close.
 */
#include "platform/riff/riff_file.h"

#include "platform/core/little_endian.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lyrovia::riff {

namespace {
constexpr std::size_t kDefaultBuffer = 8192;
}  // namespace

std::string fourCCText(FourCC id) {
    std::string s(4, ' ');
    // The first character sits in the lowest byte, matching ids read with readLe32.
    for (int i = 0; i < 4; ++i)
        s[i] = char((id >> (8 * i)) & 0xFF);
    return s;
}

// Drops the result of close, so a writer that must know whether its last bytes arrived calls close
// itself.
RiffFile::~RiffFile() { close(); }

bool RiffFile::open(const std::string& path, OpenMode mode, std::size_t bufferSize) {
    close();
    int flags = O_CLOEXEC;
    switch (mode) {
    case OpenMode::Read:
        flags |= O_RDONLY;
        break;
    case OpenMode::ReadWrite:
        flags |= O_RDWR;
        break;
    case OpenMode::Create:
        flags |= O_RDWR | O_CREAT | O_TRUNC;
        break;
    }
    fd_ = ::open(path.c_str(), flags, 0644);
    if (fd_ < 0) return false;
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd_);
        fd_ = -1;
        return false;
    }
    writable_ = mode != OpenMode::Read;
    buf_.assign(bufferSize ? bufferSize : kDefaultBuffer, 0);
    bufStart_ = 0;
    bufLen_ = 0;
    dirtyFrom_ = dirtyTo_ = 0;
    pos_ = 0;
    return true;
}

bool RiffFile::close() {
    if (fd_ < 0) return true;
    // The descriptor is closed even when this fails; the result still reports the failure.
    bool ok = writeBack();
    if (::close(fd_) != 0) ok = false;
    fd_ = -1;
    buf_.clear();
    buf_.shrink_to_fit();
    return ok;
}

// On failure the dirty span is kept, so a later flush writes it again from its beginning.
bool RiffFile::writeBack() {
    if (dirtyTo_ <= dirtyFrom_) return true;
    std::size_t done = dirtyFrom_;
    while (done < dirtyTo_) {
        ssize_t n = ::pwrite(fd_, buf_.data() + done, dirtyTo_ - done, bufStart_ + std::int64_t(done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) return false;
        done += std::size_t(n);
    }
    dirtyFrom_ = dirtyTo_ = 0;
    return true;
}

bool RiffFile::flush() { return fd_ >= 0 && writeBack(); }

bool RiffFile::fillBuffer() {
    // Dirty bytes have to go out before the buffer is overwritten.
    if (!writeBack()) return false;
    bufStart_ = pos_;
    bufLen_ = 0;
    while (bufLen_ < buf_.size()) {
        ssize_t n =
            ::pread(fd_, buf_.data() + bufLen_, buf_.size() - bufLen_, bufStart_ + std::int64_t(bufLen_));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) break;
        bufLen_ += std::size_t(n);
    }
    return true;
}

// Returns fewer bytes than asked at the end of the file. A failure gives -1 even if some bytes
// were already copied, and pos_ stays behind those.
std::int64_t RiffFile::read(void* dst, std::size_t n) {
    if (fd_ < 0) return -1;
    auto* out = static_cast<std::uint8_t*>(dst);
    std::size_t done = 0;
    while (done < n) {
        if (pos_ >= bufStart_ && pos_ < bufStart_ + std::int64_t(bufLen_)) {
            std::size_t off = std::size_t(pos_ - bufStart_);
            std::size_t take = std::min(n - done, bufLen_ - off);
            std::memcpy(out + done, buf_.data() + off, take);
            done += take;
            pos_ += std::int64_t(take);
            continue;
        }
        if (!fillBuffer()) return -1;
        if (bufLen_ == 0) break;  // end of file
    }
    return std::int64_t(done);
}

std::int64_t RiffFile::write(const void* src, std::size_t n) {
    if (fd_ < 0 || !writable_) return -1;
    const auto* in = static_cast<const std::uint8_t*>(src);
    std::size_t done = 0;
    while (done < n) {
        // Write into the buffer when the position lies inside its valid bytes or just after them.
        bool inWindow = pos_ >= bufStart_ && pos_ <= bufStart_ + std::int64_t(bufLen_) &&
                        pos_ < bufStart_ + std::int64_t(buf_.size());
        if (!inWindow) {
            if (!writeBack()) return -1;
            // The new window starts empty and is not filled from the file; a read past the written
            // bytes refills it.
            bufStart_ = pos_;
            bufLen_ = 0;
        }
        std::size_t off = std::size_t(pos_ - bufStart_);
        std::size_t take = std::min(n - done, buf_.size() - off);
        std::memcpy(buf_.data() + off, in + done, take);
        if (dirtyTo_ <= dirtyFrom_) {
            dirtyFrom_ = off;
            dirtyTo_ = off + take;
        } else {
            // One span covers both writes: 0-4 and 100-104 become 0-104. The bytes between are
            // valid buffer contents, because a write never starts beyond bufLen_, so writing them
            // again is harmless.
            dirtyFrom_ = std::min(dirtyFrom_, off);
            dirtyTo_ = std::max(dirtyTo_, off + take);
        }
        bufLen_ = std::max(bufLen_, off + take);
        done += take;
        pos_ += std::int64_t(take);
        if (off + take == buf_.size()) {
            if (!writeBack()) return -1;
        }
    }
    return std::int64_t(n);
}

std::int64_t RiffFile::fileSize() {
    if (fd_ < 0) return -1;
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return -1;
    // Buffered bytes may reach past what the file system knows: after a first 8-byte header the
    // file is still empty, yet the size is 8.
    return std::max<std::int64_t>(st.st_size, bufStart_ + std::int64_t(bufLen_));
}

std::int64_t RiffFile::seek(std::int64_t offset, int whence) {
    if (fd_ < 0) return -1;
    std::int64_t base = 0;
    if (whence == SEEK_CUR)
        base = pos_;
    else if (whence == SEEK_END)
        base = fileSize();
    else if (whence != SEEK_SET)
        return -1;
    // Also catches the -1 of a failed fileSize. Positions past the end are allowed.
    if (base < 0 || base + offset < 0) return -1;
    pos_ = base + offset;
    return pos_;
}

// pos_ must stand on a chunk header. Without a find flag the next chunk is taken whatever its id.
// A failed search leaves pos_ where it stopped, so starting over needs a seek.
bool RiffFile::descend(ChunkInfo& ck, const ChunkInfo* parent, unsigned flags) {
    if (fd_ < 0) return false;
    const std::int64_t limit = parent ? parent->dataOffset + std::int64_t(parent->size) : fileSize();
    const FourCC wantId = (flags & FindRiff) ? kRiff : (flags & FindList) ? kList : ck.id;
    const bool searching = (flags & (FindChunk | FindRiff | FindList)) != 0;
    while (true) {
        const std::int64_t start = pos_;
        if (start + 8 > limit) return false;
        std::uint8_t header[8];
        if (read(header, 8) != 8) return false;
        ChunkInfo found;
        found.id = readLe32(header);
        found.size = readLe32(header + 4);
        found.dataOffset = start + 8;
        // These chunks begin with a form type that their size includes. dataOffset points at it,
        // so for a RIFF at 0 it is 8 and the first child starts at 12.
        if (found.id == kRiff || found.id == kList) {
            std::uint8_t form[4];
            if (read(form, 4) != 4) return false;
            found.formType = readLe32(form);
        }
        bool match = !searching || (found.id == wantId &&
                                    (!(flags & (FindRiff | FindList)) || found.formType == ck.formType));
        if (match) {
            ck = found;
            return true;
        }
        // Odd chunks are followed by a pad byte that their size leaves out: data at 28 with size 5
        // puts the next header at 34.
        std::int64_t next = found.dataOffset + std::int64_t(found.size) + (found.size & 1);
        if (next > limit) return false;
        pos_ = next;
    }
}

bool RiffFile::ascend(ChunkInfo& ck) {
    if (fd_ < 0) return false;
    if (ck.dirty) {
        // The size is taken from the position, so the caller must stand at the end of the data,
        // with inner chunks ascended first.
        std::int64_t end = pos_;
        if (end < ck.dataOffset) return false;
        std::uint32_t size = std::uint32_t(end - ck.dataOffset);
        if (size & 1) {
            std::uint8_t pad = 0;
            if (write(&pad, 1) != 1) return false;
        }
        std::uint8_t bytes[4];
        writeLe32(bytes, size);
        // The size field is the four bytes before the data. With data at 28 and pos_ at 33, a pad
        // goes to 33, the 5 to 24, and the position ends at 34.
        pos_ = ck.dataOffset - 4;
        if (write(bytes, 4) != 4) return false;
        ck.size = size;
        ck.dirty = false;
    }
    pos_ = ck.dataOffset + std::int64_t(ck.size) + (ck.size & 1);
    return true;
}

bool RiffFile::createChunk(ChunkInfo& ck, unsigned flags) {
    if (fd_ < 0 || !writable_) return false;
    if (flags & CreateRiff) ck.id = kRiff;
    if (flags & CreateList) ck.id = kList;
    std::uint8_t header[12];
    writeLe32(header, ck.id);
    // Provisional: ascend replaces it with the real size, as dirty is set below.
    writeLe32(header + 4, ck.size);
    std::size_t len = 8;
    if (flags & (CreateRiff | CreateList)) {
        writeLe32(header + 8, ck.formType);
        len = 12;
    }
    std::int64_t start = pos_;
    if (write(header, len) != std::int64_t(len)) return false;
    // Stays 8 with a form type as well, so that ascend counts those four bytes in the size.
    ck.dataOffset = start + 8;
    ck.dirty = true;
    return true;
}

}  // namespace lyrovia::riff
