/*
 * Builds, splits and merges MIDI event streams stored as deltas and event bytes. The readers walk
 * a stream with kSongEventForm, add its deltas up to an absolute tick and pass events to
 * appendEvent, which turns the tick back into a delta against the output's lastTick. That field
 * and endStatus carry over from one append to the next, so they must change together with data.
 * The output must not be one of the inputs, because it is emptied before they are read.
 */
#include "midi_stream.h"

#include <algorithm>

#include "platform/midi/vlq.h"
#include "song_event_form.h"

namespace lyrovia::song {

namespace {

constexpr std::uint32_t kLargestDelta = 0x0FFFFFFF;

using midi::EventWalker;
using midi::TrackEvent;
using midi::WalkStep;

// A stream being read by the merge: its own position, absolute tick and running status.
struct PendingStream {
    const TMidiStream& stream;
    EventWalker walker;
    TrackEvent event;
    std::uint64_t tick = 0;
    bool hasEvent = false;

    explicit PendingStream(const TMidiStream& s)
        : stream(s), walker(s.data.data(), s.data.size(), kSongEventForm) {}

    // Reaching the end is a success with hasEvent false; false is returned only for data the
    // walker cannot read.
    bool advance() {
        switch (walker.next(event)) {
        case WalkStep::Event:
            tick += event.delta;
            hasEvent = true;
            return true;
        case WalkStep::End:
            hasEvent = false;
            return true;
        case WalkStep::Truncated:
        case WalkStep::Refused:
            break;
        }
        hasEvent = false;
        return false;
    }
};

}  // namespace

void TMidiStream::release() {
    // Swapping with a temporary frees the buffer, where clear() would keep its capacity.
    std::vector<std::uint8_t>().swap(data);
    lastTick = 0;
    endStatus = 0;
}

StreamResult appendEvent(TMidiStream& out, std::uint64_t tick, const std::uint8_t* eventData,
                         const TrackEvent& event) {
    if (tick < out.lastTick || tick - out.lastTick > kLargestDelta) return StreamResult::Corrupt;
    midi::appendVlq(out.data, std::uint32_t(tick - out.lastTick));
    const std::uint8_t* bytes = eventData + event.offset;
    // A running-status event's bytes hold no status. If 0x90 was in effect at its source but the
    // output last held 0x91, 0x90 is written first; otherwise the reader would take the data for
    // the wrong channel.
    if (event.usesRunningStatus) {
        if (event.status != out.endStatus) {
            out.data.push_back(event.status);
            out.endStatus = event.status;
        }
    } else if (midi::setsRunningStatus(event.status)) {
        out.endStatus = event.status;
    }
    out.data.insert(out.data.end(), bytes, bytes + event.length);
    out.lastTick = std::uint32_t(tick);
    return StreamResult::Ok;
}

StreamResult filterStream(const TMidiStream& from, bool channelEvents, TMidiStream& out) {
    out.release();
    EventWalker walker(from.data.data(), from.data.size(), kSongEventForm);
    TrackEvent event;
    std::uint64_t tick = 0;
    while (true) {
        switch (walker.next(event)) {
        case WalkStep::End:
            return StreamResult::Ok;
        case WalkStep::Truncated:
        case WalkStep::Refused:
            return StreamResult::Corrupt;
        case WalkStep::Event:
            break;
        }
        // Skipped events count too: one dropped at delta 10 and one kept at delta 20 give a
        // written delta of 30.
        tick += event.delta;
        const bool isChannelEvent = event.status >= 0x80 && event.status < 0xF0;
        if (isChannelEvent != channelEvents) continue;
        if (appendEvent(out, tick, from.data.data(), event) != StreamResult::Ok) return StreamResult::Corrupt;
    }
}

StreamResult mergeStreams(const TMidiStream& a, const TMidiStream& b, TMidiStream& out) {
    out.data.clear();
    out.data.reserve(a.data.size() + b.data.size() + 4);
    out.lastTick = 0;
    out.endStatus = 0;
    PendingStream pa(a), pb(b);
    if (!pa.advance() || !pb.advance()) return StreamResult::Corrupt;
    bool sawEnd = false;
    std::uint64_t endTick = 0;
    while (pa.hasEvent || pb.hasEvent) {
        // Taking a on equal ticks keeps its events ahead of b's.
        PendingStream& from = (!pb.hasEvent || (pa.hasEvent && pa.tick <= pb.tick)) ? pa : pb;
        if (midi::isEndOfTrack(from.event)) {
            sawEnd = true;
            endTick = std::max(endTick, from.tick);
        } else if (appendEvent(out, from.tick, from.stream.data.data(), from.event) != StreamResult::Ok) {
            return StreamResult::Corrupt;
        }
        if (!from.advance()) return StreamResult::Corrupt;
    }
    // Events may follow an end-of-track event in the same input, so lastTick can lie beyond
    // endTick.
    if (sawEnd) return appendEndOfTrack(out, std::max<std::uint64_t>(endTick, out.lastTick));
    return StreamResult::Ok;
}

StreamResult appendEndOfTrack(TMidiStream& out, std::uint64_t tick) {
    static constexpr std::uint8_t kEndOfTrack[] = {0xFF, 0x2F, 0x00};
    TrackEvent end;
    end.status = 0xFF;
    end.metaType = 0x2F;
    end.length = sizeof kEndOfTrack;
    return appendEvent(out, tick, kEndOfTrack, end);
}

bool endsWithEndOfTrack(const TMidiStream& stream) {
    // The walk starts at the front because the same closing bytes could be another event's data.
    EventWalker walker(stream.data.data(), stream.data.size(), kSongEventForm);
    TrackEvent event;
    bool last = false;
    while (walker.next(event) == WalkStep::Event)
        last = midi::isEndOfTrack(event);
    return last;
}

}  // namespace lyrovia::song
