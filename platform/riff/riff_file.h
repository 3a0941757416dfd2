// Buffered RIFF file access: open with a buffer size, read, write, seek, descend into a chunk or a
// RIFF/LIST form, create a chunk and ascend out of it (fixing its size and padding odd data).
// One RiffFile belongs to one thread at a time. Blocks on file I/O; not real-time safe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace lyrovia::riff {

using FourCC = std::uint32_t;
constexpr FourCC makeFourCC(char a, char b, char c, char d) {
    return std::uint32_t(std::uint8_t(a)) | std::uint32_t(std::uint8_t(b)) << 8 |
           std::uint32_t(std::uint8_t(c)) << 16 | std::uint32_t(std::uint8_t(d)) << 24;
}
constexpr FourCC kRiff = makeFourCC('R', 'I', 'F', 'F');
constexpr FourCC kList = makeFourCC('L', 'I', 'S', 'T');
std::string fourCCText(FourCC id);

struct ChunkInfo {
    FourCC id = 0;                // chunk id
    std::uint32_t size = 0;       // data size (for RIFF/LIST: includes the form type)
    FourCC formType = 0;          // form or list type for RIFF/LIST chunks
    std::int64_t dataOffset = 0;  // file offset of the chunk's data (for RIFF/LIST: of the form type)
    bool dirty = false;           // created by createChunk: ascend writes the real size
};

enum class OpenMode { Read, ReadWrite, Create /* create or truncate, read and write */ };

enum DescendFlags : unsigned { FindChunk = 0x10, FindRiff = 0x20, FindList = 0x40 };
enum CreateFlags : unsigned { CreateRiff = 0x20, CreateList = 0x40 };

class RiffFile {
public:
    RiffFile() = default;
    ~RiffFile();
    RiffFile(const RiffFile&) = delete;
    RiffFile& operator=(const RiffFile&) = delete;

    // Opens a file; bufferSize is the size of the I/O buffer (0 picks 8 KiB). False when it cannot be
    // opened.
    bool open(const std::string& path, OpenMode mode, std::size_t bufferSize = 0);
    // Flushes and closes; false when the flush failed.
    bool close();
    bool isOpen() const { return fd_ >= 0; }

    // Reads up to n bytes; returns the count read (short at the end of the file), -1 on error.
    std::int64_t read(void* dst, std::size_t n);
    // Writes n bytes; returns n, or -1 on error (a full disk included).
    std::int64_t write(const void* src, std::size_t n);
    // whence: SEEK_SET, SEEK_CUR or SEEK_END. Returns the new position, -1 on error.
    std::int64_t seek(std::int64_t offset, int whence);
    std::int64_t tell() const { return pos_; }
    std::int64_t fileSize();
    bool flush();

    // Reads the chunk header at the current position (flags 0), or searches forward within parent
    // (to its end; to the end of the file without parent) for the chunk with ck.id (FindChunk), the RIFF
    // form with ck.formType (FindRiff) or the LIST with ck.formType (FindList). On success ck is filled
    // and the position is the start of the chunk's data (after the form type for RIFF/LIST).
    bool descend(ChunkInfo& ck, const ChunkInfo* parent = nullptr, unsigned flags = 0);
    // Leaves a chunk: for a created chunk writes its size (and a pad byte after odd data); then moves to
    // the end of the chunk and its pad byte.
    bool ascend(ChunkInfo& ck);
    // Writes a chunk header at the current position (ck.id, and ck.formType with CreateRiff/CreateList,
    // which set the id to RIFF/LIST) with the size ck.size; ascend corrects the size.
    bool createChunk(ChunkInfo& ck, unsigned flags = 0);

private:
    bool fillBuffer();
    bool writeBack();
    int fd_ = -1;
    bool writable_ = false;
    std::vector<std::uint8_t> buf_;
    std::int64_t bufStart_ = 0;                // file offset of buf_[0]
    std::size_t bufLen_ = 0;                   // valid bytes in buf_
    std::size_t dirtyFrom_ = 0, dirtyTo_ = 0;  // dirty range in buf_
    std::int64_t pos_ = 0;
};

}  // namespace lyrovia::riff
