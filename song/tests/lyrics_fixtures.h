// Byte builders for the lyric tests: small Standard MIDI files and MP3 tails with Lyrics3 blocks, plus a
// temporary folder to write them into.
#pragma once

#include "platform/tests/temp_folder.h"
#include "song/lyrics.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace lyrovia::song::fixtures {

using Bytes = std::vector<std::uint8_t>;

// The two vectors must be different objects: inserting a vector's own range into itself is
// undefined.
inline void put(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }
inline void put(Bytes& out, const std::string& text) { out.insert(out.end(), text.begin(), text.end()); }
// Writes the highest byte first: 96 with width 2 gives 0x00 0x60. Bits above the width are
// dropped.
inline void putBigEndian(Bytes& out, std::uint32_t value, int width) {
    for (int shift = 8 * (width - 1); shift >= 0; shift -= 8)
        out.push_back(std::uint8_t(value >> shift));
}
inline Bytes bytes(const std::string& text) { return Bytes(text.begin(), text.end()); }
// MIDI variable-length number, seven bits to a byte, with the high bit set on all but the last.
// 480 = 3 * 128 + 96 gives 0x83 0x60, and 0 gives a single zero byte. Values up to 0x0FFFFFFF fit
// the four bytes that the MIDI file format allows.
inline Bytes vlq(std::uint32_t value) {
    Bytes bytes{std::uint8_t(value & 0x7F)};
    while ((value >>= 7) != 0)
        bytes.insert(bytes.begin(), std::uint8_t(0x80 | (value & 0x7F)));
    return bytes;
}

// Track events: delta time, then the event.
inline Bytes meta(std::uint32_t delta, std::uint8_t type, const std::string& data) {
    Bytes out = vlq(delta);
    out.push_back(0xFF);
    out.push_back(type);
    // The length is variable too: a text of 300 characters gets 0x82 0x2C.
    put(out, vlq(std::uint32_t(data.size())));
    put(out, data);
    return out;
}
inline Bytes text(std::uint32_t delta, const std::string& t) { return meta(delta, 0x01, t); }
inline Bytes lyric(std::uint32_t delta, const std::string& t) { return meta(delta, 0x05, t); }
// The three bytes are written even when they are zero, since the braces build the string from
// characters and not from a terminated literal. 500,000 gives 0x07 0xA1 0x20.
inline Bytes tempo(std::uint32_t delta, std::uint32_t microseconds) {
    return meta(delta, 0x51,
                std::string{char(microseconds >> 16), char(microseconds >> 8), char(microseconds)});
}
// Nothing is checked or added, so the event may be data under a running status or end too early.
inline Bytes raw(std::uint32_t delta, Bytes event) {
    Bytes out = vlq(delta);
    put(out, event);
    return out;
}
inline Bytes endOfTrack() { return raw(0, {0xFF, 0x2F, 0x00}); }

// The chunk length is exact for the given events, but no end-of-track event is added; a test that
// wants one passes endOfTrack().
template <typename Events> Bytes trackOf(const Events& events) {
    Bytes data;
    for (const Bytes& e : events)
        put(data, e);
    Bytes out;
    put(out, std::string("MTrk"));
    putBigEndian(out, std::uint32_t(data.size()), 4);
    put(out, data);
    return out;
}
inline Bytes track(std::initializer_list<Bytes> events) { return trackOf(events); }

// The length is only written into the header; six bytes follow whatever it says.
inline Bytes header(std::uint16_t format, std::uint16_t tracks, std::uint16_t division,
                    std::uint32_t length = 6) {
    Bytes out;
    put(out, std::string("MThd"));
    putBigEndian(out, length, 4);
    putBigEndian(out, format, 2);
    putBigEndian(out, tracks, 2);
    putBigEndian(out, division, 2);
    return out;
}

// A format-1 file with the given tracks, division 480.
inline Bytes smf(std::vector<Bytes> tracks, std::uint16_t division = 480) {
    Bytes out = header(1, std::uint16_t(tracks.size()), division);
    for (const Bytes& t : tracks)
        put(out, t);
    return out;
}

// MP3 tails. Stand-in audio: frame-sync-like filler, never containing a marker.
inline Bytes audio(std::size_t n) { return Bytes(n, 0xFB); }
// An ID3v1 tag has a fixed size of 128 bytes, so the rest is filled with spaces.
inline Bytes id3v1() {
    Bytes tag;
    put(tag, std::string("TAG"));
    tag.resize(128, ' ');
    return tag;
}
inline Bytes id3v2() {
    Bytes tag;
    put(tag, std::string("ID3"));
    put(tag, Bytes{4, 0, 0, 0, 0, 0, 0});
    return tag;
}
// Pads with zeros: 45 at width 5 gives "00045". A longer number is not cut, and the comparison
// keeps the unsigned subtraction from wrapping.
inline std::string digits(std::size_t value, int width) {
    std::string s = std::to_string(value);
    return std::string(std::size_t(width) > s.size() ? std::size_t(width) - s.size() : 0, '0') + s;
}
inline Bytes lyrics3Field(const std::string& id, const std::string& data) {
    Bytes out;
    put(out, id + digits(data.size(), 5) + data);
    return out;
}
// "LYRICSBEGIN", fields, the block size, "LYRICS200".
inline Bytes lyrics3v2(std::initializer_list<Bytes> fields) {
    Bytes block;
    put(block, std::string("LYRICSBEGIN"));
    for (const Bytes& f : fields)
        put(block, f);
    // Taken before the size and end mark are appended, so it counts neither. A block without
    // fields is 11 bytes and ends in "000011LYRICS200".
    const std::size_t size = block.size();
    put(block, digits(size, 6) + "LYRICS200");
    return block;
}
inline Bytes lyrics3v1(const std::string& lyrics) {
    Bytes block;
    put(block, "LYRICSBEGIN" + lyrics + "LYRICSEND");
    return block;
}
inline Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts)
        put(out, p);
    return out;
}

// A fresh folder for one test, removed with everything in it afterwards.
using lyrovia::testing::TempFolder;

// The nodes of a lyric list as (start, end, text), for comparing against a table.
struct Node {
    std::uint32_t start;
    std::uint32_t end;
    std::string text;
    bool operator==(const Node&) const = default;
};
// Follows the next pointers and copies the texts, so the result outlives the list, which stays the
// caller's to free.
inline std::vector<Node> nodesOf(const TlyricList* first) {
    std::vector<Node> nodes;
    const TlyricList* previous = nullptr;
    for (const TlyricList* n = first; n; previous = n, n = n->next) {
        // A broken back link shows as a node nobody expects.
        if (n->previous != previous) nodes.push_back({0, 0, "<bad back link>"});
        nodes.push_back({n->startTick, n->endTick, n->text});
    }
    return nodes;
}
// Lives in Node's namespace so that GoogleTest finds it and can print the nodes that differ.
inline std::ostream& operator<<(std::ostream& os, const Node& n) {
    return os << "(" << n.start << ", " << n.end << ", \"" << n.text << "\")";
}

}  // namespace lyrovia::song::fixtures
