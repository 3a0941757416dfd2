// Reading the header chunk and the track chunks of a Standard MIDI file, with the checks the converter
// and the song saver share.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace lyrovia::song {

// A file read from start to end.
class ChunkReader {
public:
    explicit ChunkReader(const std::string& path);
    ~ChunkReader();
    ChunkReader(const ChunkReader&) = delete;
    ChunkReader& operator=(const ChunkReader&) = delete;

    bool isOpen() const { return file_ != nullptr; }
    bool read(std::uint8_t* out, std::size_t n);
    std::optional<std::uint16_t> u16be();
    std::optional<std::uint32_t> u32be();
    // Reads n bytes into out. A declared length is outside input: memory grows with what the file really
    // holds, so a length far beyond the file's end costs nothing.
    bool readBlock(std::vector<std::uint8_t>& out, std::uint32_t n);

private:
    std::FILE* file_ = nullptr;
};

enum class HeaderCheck { Ok, Corrupt, UnsupportedFormat, TrackCountUnreadable, NoTracks, DivisionUnreadable };

struct SmfHeader {
    std::uint16_t format = 0;  // as found; only its low byte is checked
    std::uint16_t tracks = 0;
    std::uint16_t division = 0;
};

// "MThd", a length of at least 6 (bytes beyond the sixth are not skipped: the format is read next), a
// format whose low byte is 0 or 1, a track count that is not 0 (exactly 1 for format 0), the division.
HeaderCheck readSmfHeader(ChunkReader& in, SmfHeader& header);

enum class TrackCheck { Ok, Corrupt, LengthUnreadable, TooLong, Short };

// A chunk of a kind other than a track, kept whole: its id, its length and its data.
using OtherChunk = std::vector<std::uint8_t>;

// The next track: "MTrk", the length (0xFFFFFFFF is refused) and that many bytes of data, after any chunks
// of other programs (ids of four printable characters), which are appended whole to others. declaredLength
// is set as soon as the track's length has been read. An other chunk that is cut short, or an id that is
// neither, leaves the file Corrupt.
TrackCheck readTrackChunk(ChunkReader& in, std::vector<std::uint8_t>& data, std::uint32_t& declaredLength,
                          std::vector<OtherChunk>& others);

}  // namespace lyrovia::song
