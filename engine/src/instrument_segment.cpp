#include "engine/src/instrument_segment.h"
#include "platform/midi/vlq.h"

#include <string>

namespace {

void meta(std::vector<std::uint8_t>& track, std::uint8_t type, const std::vector<std::uint8_t>& data) {
    track.push_back(0);  // delta time
    track.push_back(0xFF);
    track.push_back(type);
    lyrovia::midi::appendVlq(track, static_cast<std::uint32_t>(data.size()));
    track.insert(track.end(), data.begin(), data.end());
}

std::vector<std::uint8_t> text(const std::string& s) { return {s.begin(), s.end()}; }

void appendTrack(std::vector<std::uint8_t>& file, const std::vector<std::uint8_t>& track) {
    const auto n = static_cast<std::uint32_t>(track.size());
    file.insert(file.end(), {'M', 'T', 'r', 'k', std::uint8_t(n >> 24), std::uint8_t(n >> 16),
                             std::uint8_t(n >> 8), std::uint8_t(n)});
    file.insert(file.end(), track.begin(), track.end());
}

std::vector<std::uint8_t> build() {
    // Format 1, 9 tracks, 96 ticks per quarter note.
    std::vector<std::uint8_t> file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 9, 0, 96};
    std::vector<std::uint8_t> conductor;
    meta(conductor, 0x02, text("Version 1.0"));
    meta(conductor, 0x03, text("Instrument Set"));
    meta(conductor, 0x54, {0, 0, 0, 0, 0});     // SMPTE offset zero
    meta(conductor, 0x58, {4, 2, 24, 8});       // 4/4, 24 clocks per click, 8 32nds per quarter
    meta(conductor, 0x51, {0x07, 0xC9, 0xD1});  // 510 417 microseconds per quarter note
    meta(conductor, 0x2F, {});
    appendTrack(file, conductor);
    for (int n = 1; n <= 8; ++n) {
        std::vector<std::uint8_t> track;
        meta(track, 0x03, text("Inst" + std::to_string(n)));
        for (int c = 0; c < 16; ++c) {
            track.push_back(0);
            track.push_back(static_cast<std::uint8_t>(0xC0 | c));
            track.push_back(static_cast<std::uint8_t>((16 * (n - 1) + c + 1) % 128));
        }
        meta(track, 0x2F, {});
        appendTrack(file, track);
    }
    return file;
}

}  // namespace

const std::vector<std::uint8_t>& instrumentSegmentResource() {
    static const std::vector<std::uint8_t> bytes = build();
    return bytes;
}
