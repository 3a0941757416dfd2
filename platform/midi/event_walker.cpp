/*
 * Steps through a track one delta and event at a time, recording offsets into the data instead of
 * copying bytes. next() picks a branch from the event's first byte and skips its data through the
 * bounds-checked cursor, with the rules settling the cases where readers differ. The running
 * status carries over between events, and an early end is kept in final_ so that later calls
 * repeat it until startTrack() clears it.
 */
#include "platform/midi/event_walker.h"

namespace lyrovia::midi {

bool setsRunningStatus(std::uint8_t b) {
    if (b >= 0x80 && b < 0xF0) return true;
    return b == 0xF4 || b == 0xF5 || b == 0xF7 || b == 0xF9 || b == 0xFD;
}

std::size_t dataBytesFor(std::uint8_t runningStatus) {
    // The channel is masked off: 0xC5 becomes 0xC0 and takes one byte, while status 0 and 0xF4
    // fall to two.
    std::uint8_t kind = runningStatus & 0xF0;
    return (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
}

bool isEndOfTrack(const TrackEvent& event) { return event.status == 0xFF && event.metaType == 0x2F; }

void EventWalker::startTrack(const std::uint8_t* data, std::size_t size) {
    cursor_ = ByteCursor(data, size);
    if (rules_.runningStatus == RunningStatusScope::track) runningStatus_ = 0;
    final_.reset();
}

WalkStep EventWalker::stop(WalkStep step, Cut where) {
    final_ = step;
    cut_ = where;
    return step;
}

WalkStep EventWalker::next(TrackEvent& event) {
    event = TrackEvent{};
    if (final_) return *final_;
    if (cursor_.atEnd()) return WalkStep::End;
    auto delta = cursor_.vlq(rules_.longestQuantity);
    if (!delta) return stop(WalkStep::Truncated, Cut::insideDelta);
    event.delta = *delta;
    event.offset = cursor_.position();
    // Only peeked at, because under running status this byte is already data and must still be
    // counted by the skip below.
    auto first = cursor_.peek();
    if (!first) return stop(WalkStep::Truncated, Cut::afterDelta);
    const std::uint8_t b = *first;
    event.status = b;
    if (b < 0x80) {
        // Running status: the byte is the first data byte.
        if (runningStatus_ == 0 && rules_.dataBeforeStatus == DataBeforeStatus::refused)
            return stop(WalkStep::Refused, Cut::insideEvent);
        event.status = runningStatus_;
        event.usesRunningStatus = true;
    } else {
        cursor_.skip(1);
    }

    bool complete = true;
    const bool lengthPrefixedSysex = rules_.sysex == SysexForm::lengthPrefixed && (b == 0xF0 || b == 0xF7);
    if (b == 0xFF) {
        auto type = cursor_.u8();
        // A missing type also leaves n empty, so one test covers both cuts.
        auto n = type ? cursor_.vlq(rules_.longestQuantity) : std::nullopt;
        if (!n) return stop(WalkStep::Truncated, Cut::insideEvent);
        event.metaType = *type;
        event.dataOffset = cursor_.position();
        // The running status is untouched here, so data bytes after a meta event still use the
        // status before it.
        complete = cursor_.skip(*n);
    } else if (lengthPrefixedSysex) {
        auto n = cursor_.vlq(rules_.longestQuantity);
        if (!n) return stop(WalkStep::Truncated, Cut::insideEvent);
        event.dataOffset = cursor_.position();
        complete = cursor_.skip(*n);
        runningStatus_ = 0;
    } else if (b == 0xF0) {
        complete = cursor_.skipThroughF7();
    } else if (b > 0xF0 && b != 0xF7) {
        if (rules_.systemMessages == SystemMessages::refused)
            return stop(WalkStep::Refused, Cut::insideEvent);
        // False means an undefined byte, with nothing consumed yet, so it is handled like a
        // channel status.
        if (!readSystemMessage(b, complete)) {
            runningStatus_ = b;
            complete = cursor_.skip(dataBytesFor(b));
        }
    } else if (b >= 0x80) {
        // 0xF7 also lands here when system exclusive is not length-prefixed.
        runningStatus_ = b;
        complete = cursor_.skip(dataBytesFor(b));
    } else {
        complete = cursor_.skip(dataBytesFor(runningStatus_));
    }
    if (!complete) return stop(WalkStep::Truncated, Cut::insideEvent);
    // For the bytes 00 90 3C 40 the offset is 1 and the cursor stands at 4, giving length 3; under
    // running status, 00 3C 40 gives 2.
    event.length = cursor_.position() - event.offset;
    // The end-of-track event itself is still returned as Event; the next call answers End.
    if (isEndOfTrack(event) && rules_.endOfTrack == EndOfTrack::endsTheTrack) final_ = WalkStep::End;
    return WalkStep::Event;
}

// The system common and real-time messages of fixed length; false for the undefined bytes that take data
// bytes like a status.
bool EventWalker::readSystemMessage(std::uint8_t status, bool& complete) {
    switch (status) {
    case 0xF1:
    case 0xF3:
        complete = cursor_.skip(1);
        return true;
    case 0xF2:
        complete = cursor_.skip(2);
        return true;
    case 0xF6:
    case 0xF8:
    case 0xFA:
    case 0xFB:
    case 0xFC:
    case 0xFE:
        return true;
    default:
        return false;
    }
}

}  // namespace lyrovia::midi
