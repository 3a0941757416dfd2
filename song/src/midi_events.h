// The walk over the events of a Standard MIDI track, shared by the converter and the song saver so both
// agree on where every event starts and ends.
#pragma once

#include <cstddef>
#include <cstdint>

#include "byte_cursor.h"

namespace lyrovia::song {

// One event as it lies in the track data: a delta time, then the event's bytes.
struct TrackEvent {
    std::uint32_t delta = 0;
    std::size_t offset = 0;  // first byte of the event, just after its delta
    std::size_t length = 0;  // bytes of the event, its status byte included when it has one
    // The event's own first byte when that is 0x80 or above, else the running status it was read with.
    std::uint8_t status = 0;
    bool usesRunningStatus = false;  // no status byte: the data bytes follow the delta directly
    std::uint8_t metaType = 0;       // meta events only
    std::size_t metaDataOffset = 0;  // meta events only: the n data bytes run to offset + length
};

enum class WalkStep { Event, End, Truncated };

// Statuses that become the running status (channel statuses and the undefined/unused system bytes).
bool setsRunningStatus(std::uint8_t statusByte);
// Data bytes that follow a status: 1 for program change and channel pressure, else 2.
std::size_t dataBytesFor(std::uint8_t runningStatus);
bool isEndOfTrack(const TrackEvent& event);

// Walks one stream. The running status starts at 0 and belongs to this walk.
class EventWalker {
public:
    EventWalker(const std::uint8_t* data, std::size_t size) : cursor_(data, size) {}

    // Reads the next delta and event. End when the data ends exactly between events; Truncated when it ends
    // inside a delta or an event (a meta event longer than the data, a system exclusive without 0xF7).
    WalkStep next(TrackEvent& event);
    std::uint8_t runningStatus() const { return runningStatus_; }

private:
    ByteCursor cursor_;
    std::uint8_t runningStatus_ = 0;
};

}  // namespace lyrovia::song
