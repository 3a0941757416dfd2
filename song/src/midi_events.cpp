/*
 * Cuts a track's bytes into events, one per call, leaving the cursor at the next delta. The
 * running status also carries over between calls, so events have to be read in order from the
 * track's start.
 */
#include "midi_events.h"

namespace lyrovia::song {

// Matches the status bytes that reach the default branch of EventWalker::next, so the two must
// change together.
bool setsRunningStatus(std::uint8_t b) {
    if (b >= 0x80 && b < 0xF0) return true;
    return b == 0xF4 || b == 0xF5 || b == 0xF7 || b == 0xF9 || b == 0xFD;
}

// Status 0 and the system bytes fall under 2 as well, so data before any status is read in pairs.
std::size_t dataBytesFor(std::uint8_t runningStatus) {
    std::uint8_t kind = runningStatus & 0xF0;
    return (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
}

bool isEndOfTrack(const TrackEvent& event) { return event.status == 0xFF && event.metaType == 0x2F; }

WalkStep EventWalker::next(TrackEvent& event) {
    if (cursor_.atEnd()) return WalkStep::End;
    auto delta = cursor_.vlq();
    if (!delta) return WalkStep::Truncated;
    event = TrackEvent{};
    event.delta = *delta;
    event.offset = cursor_.position();
    auto first = cursor_.u8();
    if (!first) return WalkStep::Truncated;
    const std::uint8_t b = *first;
    event.status = b;
    bool complete = true;
    switch (b) {
    case 0xF0:
        complete = cursor_.skipThroughF7();
        break;
    case 0xF1:
    case 0xF3:
        complete = cursor_.skip(1);
        break;
    case 0xF2:
        complete = cursor_.skip(2);
        break;
    case 0xF6:
    case 0xF8:
    case 0xFA:
    case 0xFB:
    case 0xFC:
    case 0xFE:
        break;
    case 0xFF: {
        auto type = cursor_.u8();
        auto n = type ? cursor_.vlq() : std::nullopt;
        if (!n) return WalkStep::Truncated;
        event.metaType = *type;
        event.metaDataOffset = cursor_.position();
        complete = cursor_.skip(*n);
        break;
    }
    default:
        if (b >= 0x80) {
            runningStatus_ = b;
            complete = cursor_.skip(dataBytesFor(b));
        } else {
            event.status = runningStatus_;
            event.usesRunningStatus = true;
            // The first data byte was already taken as b, hence one less: under status 0x90, the
            // bytes 3C 40 skip one more and give length 2.
            complete = cursor_.skip(dataBytesFor(runningStatus_) - 1);
        }
        break;
    }
    if (!complete) return WalkStep::Truncated;
    event.length = cursor_.position() - event.offset;
    return WalkStep::Event;
}

}  // namespace lyrovia::song
