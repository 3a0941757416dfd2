/*
 * Summarises a MIDI file held in memory without converting or changing it. walkMidiFile reads the
 * header and then the declared tracks in order, handing each track's bytes to walkTrack, which
 * counts events and collects channels. A broken header or chunk ends the file's walk, and the
 * summary keeps the tracks read before it. A fault inside a track is noted on that track only,
 * because its chunk length still tells where the next one begins.
 */
#include "track_walk.h"

#include "platform/midi/byte_cursor.h"
#include "platform/midi/chunk_id.h"
#include "platform/midi/event_walker.h"

#include <algorithm>

namespace lyrovia::inspect {

namespace {

using midi::ByteCursor;

// The song readers' walk, except that data bytes before any status byte are a fault to report rather than
// events of status 0.
constexpr midi::WalkRules kInspectorRules{
    .runningStatus = midi::RunningStatusScope::track,
    .dataBeforeStatus = midi::DataBeforeStatus::refused,
    .sysex = midi::SysexForm::throughF7,
    .systemMessages = midi::SystemMessages::fixedLengths,
    .endOfTrack = midi::EndOfTrack::readOn,
    .longestQuantity = 0,
};

std::string cutText(midi::Cut cut) {
    switch (cut) {
    case midi::Cut::insideDelta:
        return "the track ends inside a delta time";
    case midi::Cut::afterDelta:
        return "the track ends after a delta time";
    case midi::Cut::insideEvent:
        break;
    }
    return "the track ends inside an event";
}

// The caller must have checked that length bytes are present at data. Events before a fault stay
// counted, while the one that could not be read is not.
TrackSummary walkTrack(const std::uint8_t* data, std::uint32_t length) {
    TrackSummary track;
    track.length = length;
    midi::EventWalker walker(data, length, kInspectorRules);
    midi::TrackEvent event;
    while (true) {
        switch (walker.next(event)) {
        case midi::WalkStep::End:
            return track;
        case midi::WalkStep::Truncated:
            track.fault = cutText(walker.cut());
            return track;
        case midi::WalkStep::Refused:
            track.fault = "a data byte with no running status at offset " + std::to_string(event.offset);
            return track;
        case midi::WalkStep::Event:
            break;
        }
        // Only 0x80 to 0xEF carry a channel, in the low four bits: 0x93 gives channel 3. Other
        // events count towards the total but add no channel. Each channel is listed once, in order
        // of first use.
        if (event.status >= 0x80 && event.status < 0xF0) {
            std::uint8_t channel = event.status & 0x0F;
            if (std::find(track.channels.begin(), track.channels.end(), channel) == track.channels.end())
                track.channels.push_back(channel);
        }
        ++track.events;
    }
}

}  // namespace

FileSummary walkMidiFile(const std::vector<std::uint8_t>& bytes) {
    FileSummary file;
    ByteCursor cursor(bytes.data(), bytes.size());
    if (!cursor.tag("MThd")) {
        file.fault = "no \"MThd\" header";
        return file;
    }
    auto headerLength = cursor.u32be();
    auto format = cursor.u16be();
    auto tracks = cursor.u16be();
    auto division = cursor.u16be();
    // The order of the tests matters: the length must be known to be at least 6 before 6 is
    // subtracted, or the unsigned result would wrap. A longer header is allowed, so with length 10
    // the four extra bytes are skipped.
    if (!headerLength || *headerLength < 6 || !format || !tracks || !division ||
        !cursor.skip(*headerLength - 6)) {
        file.fault = "a short or invalid header";
        return file;
    }
    file.format = *format;
    file.declaredTracks = *tracks;
    file.division = *division;
    // Only the declared tracks: whatever follows them (a performance's recording) is not MIDI data.
    for (std::uint16_t i = 0; i < file.declaredTracks; ++i) {
        // Chunks of other programs between the tracks are passed over, as the player passes over them.
        while (cursor.remaining() >= 8 &&
               midi::isOtherChunkId(cursor.here(), midi::OtherChunkIds::printable)) {
            // The loop condition guarantees eight bytes, four for the id and four for the length,
            // so length has a value here.
            cursor.skip(4);
            auto length = cursor.u32be();
            if (!cursor.skip(*length)) {
                file.fault = "a chunk before track " + std::to_string(i) + " is cut short";
                return file;
            }
        }
        if (!cursor.tag("MTrk")) {
            file.fault = "track " + std::to_string(i) + " has no \"MTrk\" chunk";
            return file;
        }
        auto length = cursor.u32be();
        // Checked before walkTrack, which gets a bare pointer and relies on the length. A track
        // that is cut short is therefore not walked even in part.
        if (!length || cursor.remaining() < *length) {
            file.fault = "track " + std::to_string(i) + " is cut short";
            return file;
        }
        file.tracks.push_back(walkTrack(cursor.here(), *length));
        cursor.skip(*length);
    }
    return file;
}

}  // namespace lyrovia::inspect
