// Standard MIDI file bytes for the converter and saver tests: a builder for sources, and a plain reader
// that turns a written file back into tracks of (absolute tick, event bytes as stored).
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace smf {

using Bytes = std::vector<std::uint8_t>;

inline void putVlq(Bytes& out, std::uint32_t v) {
    Bytes rev{std::uint8_t(v & 0x7F)};
    while ((v >>= 7) != 0)
        rev.push_back(std::uint8_t(0x80 | (v & 0x7F)));
    out.insert(out.end(), rev.rbegin(), rev.rend());
}
inline void put16(Bytes& out, std::uint16_t v) {
    out.insert(out.end(), {std::uint8_t(v >> 8), std::uint8_t(v)});
}
inline void put32(Bytes& out, std::uint32_t v) {
    out.insert(out.end(),
               {std::uint8_t(v >> 24), std::uint8_t(v >> 16), std::uint8_t(v >> 8), std::uint8_t(v)});
}

// Track data built event by event; deltas are given, as in the file.
struct Track {
    Bytes data;
    Track& ev(std::uint32_t delta, std::initializer_list<std::uint8_t> bytes) {
        putVlq(data, delta);
        data.insert(data.end(), bytes);
        return *this;
    }
    Track& meta(std::uint32_t delta, std::uint8_t type, const std::string& text) {
        putVlq(data, delta);
        data.insert(data.end(), {0xFF, type});
        putVlq(data, std::uint32_t(text.size()));
        data.insert(data.end(), text.begin(), text.end());
        return *this;
    }
    Track& tempo(std::uint32_t delta, std::uint32_t micros) {
        return ev(delta, {0xFF, 0x51, 0x03, std::uint8_t(micros >> 16), std::uint8_t(micros >> 8),
                          std::uint8_t(micros)});
    }
    Track& end(std::uint32_t delta = 0) { return ev(delta, {0xFF, 0x2F, 0x00}); }
    // Bytes as they are, for cut-off or malformed data.
    Track& raw(std::initializer_list<std::uint8_t> bytes) {
        data.insert(data.end(), bytes);
        return *this;
    }
};

inline Bytes header(std::uint16_t format, std::uint16_t tracks, std::uint16_t division = 96,
                    std::uint32_t length = 6) {
    Bytes out{'M', 'T', 'h', 'd'};
    put32(out, length);
    put16(out, format);
    put16(out, tracks);
    put16(out, division);
    for (std::uint32_t i = 6; i < length; ++i)
        out.push_back(0);
    return out;
}

inline Bytes chunk(const Bytes& data, const char* id = "MTrk") {
    Bytes out(id, id + 4);
    put32(out, std::uint32_t(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

inline Bytes file(std::uint16_t format, const std::vector<Track>& tracks, std::uint16_t division = 96) {
    Bytes out = header(format, std::uint16_t(tracks.size()), division);
    for (const Track& t : tracks) {
        Bytes c = chunk(t.data);
        out.insert(out.end(), c.begin(), c.end());
    }
    return out;
}

// An event read back: absolute tick and the bytes as stored (a running-status event has no status byte).
struct Ev {
    std::uint32_t tick;
    Bytes bytes;
    bool operator==(const Ev&) const = default;
};
inline void PrintTo(const Ev& e, std::ostream* os) {
    *os << e.tick << ":";
    char hex[4];
    for (std::uint8_t b : e.bytes) {
        std::snprintf(hex, sizeof hex, " %02X", b);
        *os << hex;
    }
}

struct Parsed {
    bool ok = false;
    std::uint16_t format = 0, division = 0;
    std::vector<std::vector<Ev>> tracks;
};

// A reader written for the tests alone: sysex as F0 .. F7, meta with a length, channel events by status.
inline Parsed parse(const Bytes& f) {
    Parsed p;
    std::size_t pos = 0;
    auto need = [&](std::size_t n) { return pos + n <= f.size(); };
    auto be = [&](int n) {
        std::uint32_t v = 0;
        for (int i = 0; i < n; ++i)
            v = v << 8 | f[pos++];
        return v;
    };
    if (!need(14) || std::string(f.begin(), f.begin() + 4) != "MThd") return p;
    pos = 4;
    if (be(4) != 6) return p;
    p.format = std::uint16_t(be(2));
    std::uint32_t count = be(2);
    p.division = std::uint16_t(be(2));
    for (std::uint32_t t = 0; t < count; ++t) {
        if (!need(8) || std::string(f.begin() + long(pos), f.begin() + long(pos) + 4) != "MTrk") return p;
        pos += 4;
        std::size_t endPos = pos + 4;
        endPos += be(4);
        if (endPos > f.size()) return p;
        std::vector<Ev> events;
        std::uint32_t tick = 0;
        std::uint8_t running = 0;
        while (pos < endPos) {
            std::uint32_t delta = 0;
            std::uint8_t b;
            do {
                if (pos >= endPos) return p;
                b = f[pos++];
                delta = delta << 7 | (b & 0x7F);
            } while (b & 0x80);
            tick += delta;
            std::size_t start = pos;
            if (pos >= endPos) return p;
            std::uint8_t first = f[pos];
            if (first == 0xF0) {
                while (pos < endPos && f[pos] != 0xF7)
                    ++pos;
                ++pos;
            } else if (first == 0xFF) {
                pos += 2;
                std::uint32_t n = 0;
                do {
                    if (pos >= endPos) return p;
                    b = f[pos++];
                    n = n << 7 | (b & 0x7F);
                } while (b & 0x80);
                pos += n;
            } else {
                if (first & 0x80) {
                    running = first;
                    ++pos;
                }
                std::uint8_t kind = running & 0xF0;
                pos += (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
            }
            if (pos > endPos) return p;
            events.push_back({tick, Bytes(f.begin() + long(start), f.begin() + long(pos))});
        }
        p.tracks.push_back(std::move(events));
    }
    p.ok = pos == f.size();
    return p;
}

// The tracks of a file merged into the one track of a format-0 file, the way sequencers write one: every
// event at its tick (a running-status event with its status written out), ties in track order, one
// end-of-track at the end.
inline Bytes mergedToFormat0(const Bytes& f) {
    Parsed p = parse(f);
    struct Placed {
        std::uint32_t tick;
        Bytes bytes;
    };
    std::vector<Placed> all;
    std::uint32_t last = 0;
    for (const auto& events : p.tracks) {
        std::uint8_t running = 0;
        for (const Ev& e : events) {
            last = std::max(last, e.tick);
            if (e.bytes.size() >= 2 && e.bytes[0] == 0xFF && e.bytes[1] == 0x2F) continue;
            Bytes bytes = e.bytes;
            if (bytes[0] < 0x80) bytes.insert(bytes.begin(), running);
            if (bytes[0] >= 0x80 && bytes[0] < 0xF0) running = bytes[0];
            all.push_back({e.tick, bytes});
        }
    }
    std::stable_sort(all.begin(), all.end(),
                     [](const Placed& a, const Placed& b) { return a.tick < b.tick; });
    Track merged;
    std::uint32_t tick = 0;
    for (const Placed& e : all) {
        putVlq(merged.data, e.tick - tick);
        merged.data.insert(merged.data.end(), e.bytes.begin(), e.bytes.end());
        tick = e.tick;
    }
    merged.end(last - tick);
    return file(0, {merged}, p.division);
}

inline void writeFile(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
}
inline Bytes readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace smf
