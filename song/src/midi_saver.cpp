// The song saver writes the user's changes (tempo, key, velocities, instruments) into the bytes of the
// working copy as it copies it over the user's file, so the song keeps its every other byte.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <new>
#include <optional>
#include <vector>

#include "midi_events.h"
#include "smf_chunks.h"
#include "song/midi_file.h"
#include "song/tempo_map.h"

namespace lyrovia::song {

namespace {

constexpr std::int16_t kKeepProgram = 255;

struct TrackChanges {
    TempoScale tempo;
    std::int16_t program;
    std::int16_t velocityOffset;
    int keyShift;
};

// The destination is opened as it is, without truncation: a performance file keeps its recording behind
// the song, and the song is written over the front of it.
class ExistingFile {
public:
    // Regular files only: opening a named pipe would wait for a reader.
    explicit ExistingFile(const std::string& path)
        : fd_(::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK)) {
        struct stat st;
        if (fd_ >= 0 && (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode))) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~ExistingFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    ExistingFile(const ExistingFile&) = delete;
    ExistingFile& operator=(const ExistingFile&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    bool write(const std::uint8_t* data, std::size_t n) {
        while (n > 0) {
            ssize_t done = ::write(fd_, data, n);
            if (done < 0 && errno == EINTR) continue;
            if (done <= 0) return false;
            data += done;
            n -= std::size_t(done);
        }
        return true;
    }
    bool close() {
        int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

void putBe16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(std::uint8_t(v >> 8));
    out.push_back(std::uint8_t(v));
}

void putBe32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(std::uint8_t(v >> shift));
}

// A quarter note's length at the chosen tempo: shorter by the factor tempo / songTempo, to the nearest
// microsecond. A tempo event holds 24 bits, so the slowest tempos are held at the largest value it carries;
// 0 is no tempo (players skip it), so the fastest stay at 1 and a 0 stays as it is.
std::uint32_t scaledMicrosPerQuarter(std::uint32_t micros, TempoScale scale) {
    if (scale.tempo == scale.songTempo || micros == 0) return micros;
    const std::uint64_t num = std::uint64_t(micros) * std::uint64_t(scale.songTempo);
    const std::uint64_t den = std::uint64_t(scale.tempo);
    return std::uint32_t(std::clamp<std::uint64_t>((2 * num + den) / (2 * den), 1, 0xFFFFFF));
}

// Rewrites one track's events in place; false when an event runs past the end of the data.
bool rewriteTrack(std::vector<std::uint8_t>& track, const TrackChanges& changes) {
    EventWalker walker(track.data(), track.size());
    TrackEvent event;
    while (true) {
        WalkStep step = walker.next(event);
        if (step == WalkStep::End) return true;
        if (step == WalkStep::Truncated) return false;
        if (event.status == 0xFF) {
            std::size_t dataLength = event.offset + event.length - event.metaDataOffset;
            if (event.metaType == 0x51 && dataLength >= 3) {
                std::uint8_t* tempo = track.data() + event.metaDataOffset;
                const std::uint32_t micros = scaledMicrosPerQuarter(
                    std::uint32_t(tempo[0]) << 16 | std::uint32_t(tempo[1]) << 8 | std::uint32_t(tempo[2]),
                    changes.tempo);
                tempo[0] = std::uint8_t(micros >> 16);
                tempo[1] = std::uint8_t(micros >> 8);
                tempo[2] = std::uint8_t(micros);
            }
            continue;
        }
        if (event.status < 0x80 || event.status >= 0xF0) continue;
        std::uint8_t* data = track.data() + event.offset + (event.usesRunningStatus ? 0 : 1);
        const std::uint8_t channel = event.status & 0x0F;
        switch (event.status & 0xF0) {
        case 0x80:
            data[0] = TransposeNote(data[0], channel, changes.keyShift);
            break;
        case 0x90:
            data[0] = TransposeNote(data[0], channel, changes.keyShift);
            if (data[1] != 0) data[1] = std::uint8_t(std::clamp(data[1] + changes.velocityOffset, 0, 127));
            break;
        case 0xC0:
            if (changes.program != kKeepProgram) data[0] = std::uint8_t(changes.program & 0xFF);
            break;
        default:
            break;
        }
    }
}

}  // namespace

std::uint8_t TransposeNote(std::uint8_t note, std::uint8_t channel, int keyShift) {
    if (channel == 9) return note;
    // Folding by whole octaves at once keeps any key shift, however large, one step.
    long long shifted = static_cast<long long>(note) + keyShift;
    if (shifted < 0) shifted += 12 * ((-shifted + 11) / 12);
    if (shifted > 127) shifted -= 12 * ((shifted - 127 + 11) / 12);
    return std::uint8_t(shifted);
}

bool CopyMidiWithChanges(const std::string& sourcePath, TempoScale tempo, const TrackShorts& programs,
                         const std::string& destinationPath, int keyShift,
                         const TrackShorts& velocityOffsets) {
    try {
        if (tempo.tempo <= 0 || tempo.songTempo <= 0) return false;
        // A song that opens without a tempo event plays its start at the default tempo: to be saved at a
        // new speed it needs an event that says so.
        const std::optional<TempoMap> map = ReadTempoMap(sourcePath);
        if (!map) return false;
        const bool addOpeningTempo =
            tempo.tempo != tempo.songTempo && (map->empty() || map->front().tick != 0);
        ChunkReader in(sourcePath);
        if (!in.isOpen()) return false;
        ExistingFile out(destinationPath);
        if (!out.isOpen()) return false;

        SmfHeader header;
        if (readSmfHeader(in, header) != HeaderCheck::Ok) return false;
        std::vector<std::uint8_t> bytes = {'M', 'T', 'h', 'd'};
        putBe32(bytes, 6);
        putBe16(bytes, header.format);
        putBe16(bytes, header.tracks);
        putBe16(bytes, header.division);
        if (!out.write(bytes.data(), bytes.size())) return false;

        std::vector<std::uint8_t> track;
        std::vector<OtherChunk> others;
        for (int j = 0; j < header.tracks; ++j) {
            std::uint32_t length = 0;
            others.clear();
            if (readTrackChunk(in, track, length, others) != TrackCheck::Ok) return false;
            // Chunks of other programs between the tracks stay where they were.
            for (const OtherChunk& chunk : others)
                if (!out.write(chunk.data(), chunk.size())) return false;
            // Tracks beyond the caller's tables keep their programs and velocities.
            const bool inTable = j < kSaverTracks;
            TrackChanges changes{tempo, inTable ? programs[std::size_t(j)] : kKeepProgram,
                                 inTable ? velocityOffsets[std::size_t(j)] : std::int16_t(0), keyShift};
            if (!rewriteTrack(track, changes)) return false;
            if (j == 0 && addOpeningTempo) {
                const std::uint32_t micros = scaledMicrosPerQuarter(kDefaultMicrosPerQuarter, tempo);
                const std::uint8_t opening[] = {0x00,
                                                0xFF,
                                                0x51,
                                                0x03,
                                                std::uint8_t(micros >> 16),
                                                std::uint8_t(micros >> 8),
                                                std::uint8_t(micros)};
                track.insert(track.begin(), std::begin(opening), std::end(opening));
            }
            bytes = {'M', 'T', 'r', 'k'};
            putBe32(bytes, std::uint32_t(track.size()));
            if (!out.write(bytes.data(), bytes.size()) || !out.write(track.data(), track.size()))
                return false;
        }
        return out.close();
    } catch (const std::bad_alloc&) {
        // A track too large for memory: nothing more is written, as for any other failed read.
        return false;
    }
}

}  // namespace lyrovia::song
