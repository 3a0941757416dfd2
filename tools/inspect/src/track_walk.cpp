#include "track_walk.h"

#include "song/src/byte_cursor.h"
#include "song/src/smf_chunks.h"

#include <algorithm>

namespace lyrovia::inspect {

namespace {

using song::ByteCursor;

// Data bytes that follow a channel status.
int channelDataBytes(std::uint8_t status) {
    std::uint8_t kind = status & 0xF0;
    return kind == 0xC0 || kind == 0xD0 ? 1 : 2;
}

TrackSummary walkTrack(const std::uint8_t* data, std::uint32_t length) {
    TrackSummary track;
    track.length = length;
    ByteCursor cursor(data, length);
    std::uint8_t runningStatus = 0;
    while (!cursor.atEnd()) {
        if (!cursor.vlq()) {
            track.fault = "the track ends inside a delta time";
            return track;
        }
        auto first = cursor.u8();
        if (!first) {
            track.fault = "the track ends after a delta time";
            return track;
        }
        bool complete = true;
        std::uint8_t byte = *first;
        if (byte == 0xFF) {
            auto type = cursor.u8();
            auto size = type ? cursor.vlq() : std::nullopt;
            complete = size && cursor.skip(*size);
        } else if (byte == 0xF0) {
            complete = cursor.skipThroughF7();
        } else if (byte == 0xF1 || byte == 0xF3) {
            complete = cursor.skip(1);
        } else if (byte == 0xF2) {
            complete = cursor.skip(2);
        } else if (byte >= 0xF6 && byte != 0xF7 && byte != 0xF9 && byte != 0xFD) {
            // One-byte system real-time and tune request messages.
        } else {
            std::uint8_t status = byte;
            if (byte >= 0x80) {
                runningStatus = byte;
            } else {
                if (runningStatus == 0) {
                    track.fault = "a data byte with no running status at offset " +
                                  std::to_string(cursor.position() - 1);
                    return track;
                }
                status = runningStatus;
            }
            int dataBytes = channelDataBytes(status) - (byte < 0x80 ? 1 : 0);
            complete = cursor.skip(std::size_t(dataBytes));
            if (complete && status < 0xF0) {
                std::uint8_t channel = status & 0x0F;
                if (std::find(track.channels.begin(), track.channels.end(), channel) == track.channels.end())
                    track.channels.push_back(channel);
            }
        }
        if (!complete) {
            track.fault = "the track ends inside an event";
            return track;
        }
        ++track.events;
    }
    return track;
}

}  // namespace

FileSummary walkMidiFile(const std::vector<std::uint8_t>& bytes) {
    FileSummary file;
    ByteCursor cursor(bytes.data(), bytes.size());
    auto id = [&](const char* expected) {
        if (cursor.remaining() < 4 || !std::equal(expected, expected + 4, cursor.here())) return false;
        cursor.skip(4);
        return true;
    };
    if (!id("MThd")) {
        file.fault = "no \"MThd\" header";
        return file;
    }
    auto headerLength = cursor.u32be();
    auto format = cursor.u16be();
    auto tracks = cursor.u16be();
    auto division = cursor.u16be();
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
        while (cursor.remaining() >= 8 && song::isOtherChunkId(cursor.here())) {
            cursor.skip(4);
            auto length = cursor.u32be();
            if (!cursor.skip(*length)) {
                file.fault = "a chunk before track " + std::to_string(i) + " is cut short";
                return file;
            }
        }
        if (!id("MTrk")) {
            file.fault = "track " + std::to_string(i) + " has no \"MTrk\" chunk";
            return file;
        }
        auto length = cursor.u32be();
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
