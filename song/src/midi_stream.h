// An event stream of the converter: track events (delta, event bytes) kept with the tick of the last one,
// and the time-ordered merge of two streams.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/midi/event_walker.h"

namespace lyrovia::song {

struct TMidiStream {
    std::int32_t sourceEntry = 0;  // split-table index of the entry made for the source track
    std::uint8_t channel = 255;    // channel of the stream's channel events; 255 = none yet
    std::vector<std::uint8_t> data;
    std::uint32_t lastTick = 0;  // absolute tick of the last event appended
    // The running status a reader of data holds after its last byte; decides whether an appended
    // running-status event needs its status byte written out.
    std::uint8_t endStatus = 0;

    std::uint32_t used() const { return std::uint32_t(data.size()); }
    std::uint32_t capacity() const { return std::uint32_t(data.capacity()); }
    bool empty() const { return data.empty(); }
    // Empties the stream and gives its memory back.
    void release();
};

enum class StreamResult { Ok, Corrupt };

// Appends event (whose bytes start at eventData) at an absolute tick no earlier than the stream's last
// tick. A running-status event whose status is not the one in effect here gets its status byte, so that it
// keeps its meaning wherever it lands. Corrupt when the delta would not fit the four bytes a delta may take.
// Throws std::bad_alloc when memory runs out.
StreamResult appendEvent(TMidiStream& out, std::uint64_t tick, const std::uint8_t* eventData,
                         const midi::TrackEvent& event);

// Appends an end-of-track event at tick (no earlier than the stream's last tick).
StreamResult appendEndOfTrack(TMidiStream& out, std::uint64_t tick);
// True when the stream's last event is an end-of-track event.
bool endsWithEndOfTrack(const TMidiStream& stream);

// Copies into out (emptied first) either the channel events of from or all its other events, each at its
// absolute tick. Corrupt when from's data is cut off.
StreamResult filterStream(const TMidiStream& from, bool channelEvents, TMidiStream& out);

// The time-ordered merge of a and b into out (emptied first): the earlier event first, a first on equal
// ticks. End-of-track events are held back and written once, last, at the latest of their ticks, so that
// no track of the result ends in the middle of its events.
StreamResult mergeStreams(const TMidiStream& a, const TMidiStream& b, TMidiStream& out);

}  // namespace lyrovia::song
