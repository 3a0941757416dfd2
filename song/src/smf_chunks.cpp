/*
 * Reads a Standard MIDI file strictly forwards: readSmfHeader once, then readTrackChunk for each
 * track, both on the same ChunkReader. Nothing seeks back, so a failed read leaves the position
 * somewhere inside the chunk and the caller has to give up on the file. Numbers are big-endian,
 * and the enum results tell at which check reading stopped.
 */
#include "smf_chunks.h"

#include "platform/midi/chunk_id.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace lyrovia::song {

// Only regular files are read: a folder cannot be, and a named pipe would block the GUI thread waiting for
// a writer.
ChunkReader::ChunkReader(const std::string& path) {
    // O_NONBLOCK lets the open return at once even on a pipe without a writer, so that fstat can
    // then turn it down.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return;
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) file_ = ::fdopen(fd, "rb");
    // Once fdopen succeeds the FILE owns the descriptor and the destructor closes both; in the
    // other cases it must be closed here.
    if (!file_) ::close(fd);
}

ChunkReader::~ChunkReader() {
    if (file_) std::fclose(file_);
}

bool ChunkReader::read(std::uint8_t* out, std::size_t n) {
    return file_ && std::fread(out, 1, n, file_) == n;
}

std::optional<std::uint16_t> ChunkReader::u16be() {
    std::uint8_t b[2];
    if (!read(b, 2)) return std::nullopt;
    return std::uint16_t(b[0] << 8 | b[1]);
}

std::optional<std::uint32_t> ChunkReader::u32be() {
    std::uint8_t b[4];
    if (!read(b, 4)) return std::nullopt;
    // Each byte is widened before shifting, as a byte of 0x80 or more shifted by 24 would not fit
    // a signed int.
    return std::uint32_t(b[0]) << 24 | std::uint32_t(b[1]) << 16 | std::uint32_t(b[2]) << 8 | b[3];
}

bool ChunkReader::readBlock(std::vector<std::uint8_t>& out, std::uint32_t n) {
    constexpr std::size_t kStep = 1 << 20;
    out.clear();
    while (out.size() < n) {
        // With 3 MiB declared and 1.5 MiB left, the second step fails and out has grown to 2 MiB,
        // not 3. After a failure the end of out may be zero filling rather than file data.
        std::size_t piece = std::min<std::size_t>(kStep, n - out.size());
        std::size_t at = out.size();
        out.resize(at + piece);
        if (!read(out.data() + at, piece)) return false;
    }
    return true;
}

HeaderCheck readSmfHeader(ChunkReader& in, SmfHeader& header) {
    std::uint8_t id[4];
    if (!in.read(id, 4) || std::memcmp(id, "MThd", 4) != 0) return HeaderCheck::Corrupt;
    auto length = in.u32be();
    if (!length || *length < 6) return HeaderCheck::Corrupt;
    auto format = in.u16be();
    if (!format) return HeaderCheck::Corrupt;
    if ((*format & 0xFF) > 1) return HeaderCheck::UnsupportedFormat;
    auto tracks = in.u16be();
    if (!tracks) return HeaderCheck::TrackCountUnreadable;
    if (*tracks == 0) return HeaderCheck::NoTracks;
    if ((*format & 0xFF) == 0 && *tracks != 1) return HeaderCheck::Corrupt;
    auto division = in.u16be();
    if (!division) return HeaderCheck::DivisionUnreadable;
    // The fields are stored only after the last check, so any other result leaves header as it
    // was.
    header.format = *format;
    header.tracks = *tracks;
    header.division = *division;
    return HeaderCheck::Ok;
}

TrackCheck readTrackChunk(ChunkReader& in, std::vector<std::uint8_t>& data, std::uint32_t& declaredLength,
                          std::vector<OtherChunk>& others) {
    std::uint8_t id[4];
    if (!in.read(id, 4)) return TrackCheck::Corrupt;
    while (midi::isOtherChunkId(id, midi::OtherChunkIds::printable)) {
        auto length = in.u32be();
        // The caller's data serves as scratch space here; readBlock clears it again before the
        // track is read.
        if (!length || !in.readBlock(data, *length)) return TrackCheck::Corrupt;
        OtherChunk chunk(id, id + 4);
        // The length goes back in as it stood in the file, highest byte first: 0x120 becomes 00 00
        // 01 20.
        for (int shift = 24; shift >= 0; shift -= 8)
            chunk.push_back(std::uint8_t(*length >> shift));
        chunk.insert(chunk.end(), data.begin(), data.end());
        others.push_back(std::move(chunk));
        if (!in.read(id, 4)) return TrackCheck::Corrupt;
    }
    if (!midi::isTrackChunkId(id)) return TrackCheck::Corrupt;
    auto length = in.u32be();
    if (!length) return TrackCheck::LengthUnreadable;
    declaredLength = *length;
    if (*length == 0xFFFFFFFF) return TrackCheck::TooLong;
    if (!in.readBlock(data, *length)) return TrackCheck::Short;
    return TrackCheck::Ok;
}

}  // namespace lyrovia::song
