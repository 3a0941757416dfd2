#include "platform/music/smf_loader.h"

#include "platform/core/little_endian.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <deque>
#include <fstream>
#include <limits>
#include <vector>

namespace lyrovia::music {

namespace {

constexpr std::size_t kMaxFileSize =
    64u << 20;  // far beyond any song; keeps a hostile file from exhausting memory

class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool atEnd() const { return pos_ >= size_; }
    std::size_t remaining() const { return size_ - pos_; }
    std::size_t pos() const { return pos_; }
    bool u8(std::uint8_t& v) {
        if (pos_ >= size_) return false;
        v = data_[pos_++];
        return true;
    }
    bool peek(std::uint8_t& v) const {
        if (pos_ >= size_) return false;
        v = data_[pos_];
        return true;
    }
    bool be16(std::uint16_t& v) {
        if (remaining() < 2) return false;
        v = static_cast<std::uint16_t>(data_[pos_] << 8 | data_[pos_ + 1]);
        pos_ += 2;
        return true;
    }
    bool be32(std::uint32_t& v) {
        if (remaining() < 4) return false;
        v = std::uint32_t(data_[pos_]) << 24 | std::uint32_t(data_[pos_ + 1]) << 16 |
            std::uint32_t(data_[pos_ + 2]) << 8 | data_[pos_ + 3];
        pos_ += 4;
        return true;
    }
    bool le32(std::uint32_t& v) {
        if (remaining() < 4) return false;
        v = readLe32(data_ + pos_);
        pos_ += 4;
        return true;
    }
    bool varLen(std::uint32_t& v) {
        v = 0;
        for (int i = 0; i < 4; ++i) {
            std::uint8_t b;
            if (!u8(b)) return false;
            v = (v << 7) | (b & 0x7F);
            if (!(b & 0x80)) return true;
        }
        return false;  // more than four bytes: not a valid quantity
    }
    bool tag(const char* four) {
        if (remaining() < 4 || std::memcmp(data_ + pos_, four, 4) != 0) return false;
        pos_ += 4;
        return true;
    }
    bool skip(std::size_t n) {
        if (remaining() < n) return false;
        pos_ += n;
        return true;
    }
    const std::uint8_t* here() const { return data_ + pos_; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

// A raw event in file ticks, before notes are paired and times converted.
struct RawEvent {
    std::uint64_t tick = 0;
    std::uint32_t order = 0;  // file order, keeps simultaneous events stable
    std::uint8_t status = 0;  // full status byte; 0xFF for tempo
    std::uint8_t data1 = 0;
    std::uint8_t data2 = 0;
    std::uint32_t tempo = 0;
    std::uint32_t sysexOffset = 0;
    std::uint32_t sysexLength = 0;
};

struct TrackResult {
    std::uint64_t endTick = 0;
};

bool readTrack(Reader& track, std::vector<RawEvent>& events, std::vector<std::uint8_t>& sysex,
               std::uint32_t& order, TrackResult& result, std::string& error) {
    std::uint64_t tick = 0;
    std::uint8_t running = 0;
    while (!track.atEnd()) {
        std::uint32_t delta;
        if (!track.varLen(delta)) break;  // a truncated last event ends the track
        tick += delta;
        std::uint8_t status;
        if (!track.peek(status)) break;
        if (status & 0x80) {
            track.u8(status);
        } else {
            if (!running) {
                error = "MIDI data without a status byte";
                return false;
            }
            status = running;
        }
        if (status == 0xFF) {
            std::uint8_t type;
            std::uint32_t len;
            if (!track.u8(type) || !track.varLen(len) || len > track.remaining()) break;
            if (type == 0x51 && len >= 3) {
                const std::uint8_t* p = track.here();
                std::uint32_t tempo = std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
                if (tempo > 0) {
                    RawEvent e;
                    e.tick = tick;
                    e.order = order++;
                    e.status = 0xFF;
                    e.tempo = tempo;
                    events.push_back(e);
                }
            }
            track.skip(len);
            if (type == 0x2F) break;
            continue;
        }
        if (status == 0xF0 || status == 0xF7) {
            std::uint32_t len;
            if (!track.varLen(len) || len > track.remaining()) break;
            if (status == 0xF0 && sysex.size() + len + 1 < std::numeric_limits<std::uint32_t>::max()) {
                RawEvent e;
                e.tick = tick;
                e.order = order++;
                e.status = 0xF0;
                e.sysexOffset = static_cast<std::uint32_t>(sysex.size());
                sysex.push_back(0xF0);
                sysex.insert(sysex.end(), track.here(), track.here() + len);
                e.sysexLength = len + 1;
                events.push_back(e);
            }
            track.skip(len);
            running = 0;
            continue;
        }
        if (status >= 0xF0) {
            error = "Unexpected system message in a MIDI track";
            return false;
        }
        running = status;
        RawEvent e;
        e.tick = tick;
        e.order = order++;
        e.status = status;
        const std::uint8_t kind = status & 0xF0;
        if (!track.u8(e.data1)) break;
        if (kind != 0xC0 && kind != 0xD0 && !track.u8(e.data2)) break;
        e.data1 &= 0x7F;
        e.data2 &= 0x7F;
        events.push_back(e);
    }
    result.endTick = tick;
    return true;
}

LoadResult fail(std::string text) {
    LoadResult r;
    r.error = std::move(text);
    return r;
}

LoadResult parse(const std::uint8_t* data, std::size_t size, bool allowRiff);

}  // namespace

LoadResult loadSegmentFromMemory(const std::uint8_t* data, std::size_t size) {
    return parse(data, size, true);
}

namespace {

LoadResult parse(const std::uint8_t* data, std::size_t size, bool allowRiff) {
    if (!data || size == 0) return fail("The MIDI file is empty");
    if (size > kMaxFileSize) return fail("The MIDI file is too large");
    Reader file(data, size);

    // A RIFF "RMID" file carries the Standard MIDI file in its "data" chunk.
    if (allowRiff && file.tag("RIFF")) {
        std::uint32_t riffSize;
        if (!file.le32(riffSize) || !file.tag("RMID")) return fail("Not a MIDI file");
        while (true) {
            std::uint32_t chunkSize;
            if (file.tag("data")) {
                if (!file.le32(chunkSize) || chunkSize > file.remaining())
                    return fail("The MIDI file is truncated");
                return parse(file.here(), chunkSize, false);
            }
            if (!file.skip(4) || !file.le32(chunkSize) || !file.skip(chunkSize + (chunkSize & 1)))
                return fail("Not a MIDI file");
        }
    }

    std::uint32_t headerLength;
    std::uint16_t format, trackCount, division;
    if (!file.tag("MThd") || !file.be32(headerLength) || headerLength < 6 || headerLength > file.remaining())
        return fail("Not a MIDI file");
    if (!file.be16(format) || !file.be16(trackCount) || !file.be16(division) || !file.skip(headerLength - 6))
        return fail("Not a MIDI file");
    if (format > 1) return fail("Only MIDI files of format 0 and 1 can be played");
    if (trackCount == 0) return fail("The MIDI file has no tracks");

    // Ticks per quarter note; a time-code division counts ticks per second, played as at 120 bpm.
    std::uint64_t ticksPerQuarter;
    if (division & 0x8000) {
        const int fps = -static_cast<std::int8_t>(division >> 8);
        const int perFrame = division & 0xFF;
        if (fps <= 0 || perFrame == 0) return fail("The MIDI file has an invalid time division");
        ticksPerQuarter = static_cast<std::uint64_t>(fps) * perFrame / 2;
        if (ticksPerQuarter == 0) ticksPerQuarter = 1;
    } else {
        if (division == 0) return fail("The MIDI file has an invalid time division");
        ticksPerQuarter = division;
    }

    std::vector<RawEvent> raw;
    std::vector<std::uint8_t> sysex;
    std::uint32_t order = 0;
    std::uint64_t endTick = 0;
    int tracksRead = 0;
    while (tracksRead < trackCount && !file.atEnd()) {
        std::uint32_t chunkLength;
        const bool isTrack = file.tag("MTrk");
        if (!isTrack && !file.skip(4)) break;
        if (!file.be32(chunkLength)) break;
        // A last chunk that claims more than the file holds is read as far as it goes.
        const std::size_t available = std::min<std::size_t>(chunkLength, file.remaining());
        if (isTrack) {
            Reader track(file.here(), available);
            TrackResult result;
            std::string error;
            if (!readTrack(track, raw, sysex, order, result, error)) return fail(error);
            endTick = std::max(endTick, result.endTick);
            ++tracksRead;
        }
        file.skip(available);
    }
    if (tracksRead == 0) return fail("The MIDI file has no tracks");

    std::stable_sort(raw.begin(), raw.end(), [](const RawEvent& a, const RawEvent& b) {
        return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
    });

    const std::uint64_t maxTick = static_cast<std::uint64_t>(std::numeric_limits<MusicTime>::max()) *
                                  ticksPerQuarter / kTicksPerQuarter;
    if (endTick > maxTick) return fail("The MIDI file is too long");
    auto toMusic = [&](std::uint64_t tick) {
        return static_cast<MusicTime>((tick * kTicksPerQuarter + ticksPerQuarter / 2) / ticksPerQuarter);
    };

    LoadResult result;
    Segment seg;
    seg.sysexData = std::move(sysex);
    seg.tempoMap.push_back({0, kDefaultTempo});
    // Open notes per channel and key, first on first off.
    std::array<std::deque<std::size_t>, 16 * 128> open;
    MusicTime lastEnd = 0;
    for (const auto& e : raw) {
        const MusicTime t = toMusic(e.tick);
        if (e.status == 0xFF) {
            if (seg.tempoMap.back().time == t)
                seg.tempoMap.back().microsPerQuarter = e.tempo;
            else
                seg.tempoMap.push_back({t, e.tempo});
            continue;
        }
        SegmentEvent out;
        out.time = t;
        if (e.status == 0xF0) {
            out.kind = SegmentEventKind::Sysex;
            out.sysexOffset = e.sysexOffset;
            out.sysexLength = e.sysexLength;
            seg.events.push_back(out);
            continue;
        }
        const int channel = e.status & 0x0F;
        const std::uint8_t kind = e.status & 0xF0;
        out.pchannel = static_cast<std::uint16_t>(channel);
        auto& slot = open[channel * 128 + e.data1];
        if (kind == 0x90 && e.data2 > 0) {
            out.kind = SegmentEventKind::Note;
            out.data1 = e.data1;
            out.data2 = e.data2;
            slot.push_back(seg.events.size());
            seg.events.push_back(out);
        } else if (kind == 0x80 || kind == 0x90) {
            if (!slot.empty()) {
                auto& note = seg.events[slot.front()];
                slot.pop_front();
                note.duration = std::max<MusicTime>(t - note.time, 1);
                lastEnd = std::max(lastEnd, t);
            }
        } else if (kind == 0xC0) {
            out.kind = SegmentEventKind::Patch;
            out.data1 = e.data1;
            seg.events.push_back(out);
        } else {
            out.kind = SegmentEventKind::Midi;
            out.status = kind;
            out.data1 = e.data1;
            out.data2 = e.data2;
            seg.events.push_back(out);
        }
    }
    seg.length = std::max(toMusic(endTick), lastEnd);
    // Notes never switched off last until the end of the song.
    for (auto& slot : open)
        for (std::size_t index : slot) {
            auto& note = seg.events[index];
            note.duration = std::max<MusicTime>(seg.length - note.time, 1);
        }
    for (const auto& e : seg.events)
        seg.length = std::max(seg.length, e.time);
    result.segment = std::move(seg);
    return result;
}

}  // namespace

LoadResult loadSegmentFromFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        LoadResult r = fail("The MIDI file could not be opened: " + path);
        r.fileNotFound = true;
        return r;
    }
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size <= 0) return fail("The MIDI file is empty");
    if (static_cast<std::uint64_t>(size) > kMaxFileSize) return fail("The MIDI file is too large");
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) return fail("The MIDI file could not be read");
    return loadSegmentFromMemory(bytes.data(), bytes.size());
}

}  // namespace lyrovia::music
