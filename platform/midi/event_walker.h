// The one walk over the events of a Standard MIDI track. Every reader of MIDI files in the system walks
// its tracks with it; the readers differ only in the rules below, which each states in full where it walks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/midi/byte_cursor.h"

namespace lyrovia::midi {

// Where the running status lives: it starts at 0 with each track, or, for a reader that reads the file as
// one stream, carries over from one track into the next.
enum class RunningStatusScope { track, file };

// Data bytes met before any status byte: read as an event of status 0 (two data bytes, so the walk keeps
// step), or refused.
enum class DataBeforeStatus { statusZero, refused };

// System exclusive: 0xF0 and every byte up to and including the next 0xF7, with no length read (0xF7 alone
// then becomes the running status and takes two data bytes, like the undefined system bytes below); or
// 0xF0 and 0xF7 each followed by a variable-length count of data bytes, as the Standard MIDI File rules
// have it, and then the running status is cancelled.
enum class SysexForm { throughF7, lengthPrefixed };

// The system bytes 0xF1-0xF6 and 0xF8-0xFE: read by their fixed lengths (0xF1 and 0xF3 take one data
// byte, 0xF2 two, 0xF6, 0xF8, 0xFA-0xFC and 0xFE none, while the undefined 0xF4, 0xF5, 0xF9 and 0xFD become
// the running status and take two), or refused.
enum class SystemMessages { fixedLengths, refused };

// An end-of-track meta event: the walk reads on past it, or the track ends with it.
enum class EndOfTrack { readOn, endsTheTrack };

struct WalkRules {
    RunningStatusScope runningStatus = RunningStatusScope::track;
    DataBeforeStatus dataBeforeStatus = DataBeforeStatus::statusZero;
    SysexForm sysex = SysexForm::throughF7;
    SystemMessages systemMessages = SystemMessages::fixedLengths;
    EndOfTrack endOfTrack = EndOfTrack::readOn;
    // Bytes a variable-length quantity may take (delta times, meta and system exclusive lengths); 0 = any
    // number. A longer one cuts the track as if its data ended there.
    std::size_t longestQuantity = 0;
};

// One event as it lies in the track data: a delta time, then the event's bytes.
struct TrackEvent {
    std::uint32_t delta = 0;
    std::size_t offset = 0;  // first byte of the event, just after its delta
    std::size_t length = 0;  // bytes of the event, its status byte included when it has one
    // The event's own first byte when that is 0x80 or above, else the running status it was read with.
    std::uint8_t status = 0;
    bool usesRunningStatus = false;  // no status byte: the data bytes follow the delta directly
    std::uint8_t metaType = 0;       // meta events only
    // Meta events and length-prefixed system exclusive: the data bytes, which run to offset + length.
    std::size_t dataOffset = 0;

    std::size_t dataLength() const { return offset + length - dataOffset; }
};

// Event: one event read. End: the data ended between events (or, when the rules say so, after an
// end-of-track event). Truncated: the data ends inside a delta or an event (a meta event longer than the
// data, a system exclusive without its end), or a quantity runs longer than the rules allow. Refused: an
// event the rules refuse; event.offset is its first byte and event.status that byte.
enum class WalkStep { Event, End, Truncated, Refused };

// Where a Truncated walk was cut.
enum class Cut { insideDelta, afterDelta, insideEvent };

// Statuses that become the running status under through-F7 system exclusive (channel statuses and the
// undefined system bytes that take data bytes).
bool setsRunningStatus(std::uint8_t statusByte);
// Data bytes that follow a status: 1 for program change and channel pressure, else 2.
std::size_t dataBytesFor(std::uint8_t runningStatus);
bool isEndOfTrack(const TrackEvent& event);

class EventWalker {
public:
    explicit EventWalker(const WalkRules& rules) : rules_(rules), cursor_(nullptr, 0) {}
    EventWalker(const std::uint8_t* data, std::size_t size, const WalkRules& rules) : EventWalker(rules) {
        startTrack(data, size);
    }

    // Walks the next track's data from its start; the running status starts at 0 unless the rules carry
    // it over from the track before.
    void startTrack(const std::uint8_t* data, std::size_t size);

    // Reads the next delta and event. After Truncated, event.delta holds the delta read before the cut
    // (0 when the cut is inside it). A walk that ended early answers the same again.
    WalkStep next(TrackEvent& event);
    std::uint8_t runningStatus() const { return runningStatus_; }
    Cut cut() const { return cut_; }

private:
    WalkStep stop(WalkStep step, Cut where);
    bool readSystemMessage(std::uint8_t status, bool& complete);

    WalkRules rules_;
    ByteCursor cursor_;
    std::uint8_t runningStatus_ = 0;
    // The answer of every further call once the walk has ended early.
    std::optional<WalkStep> final_;
    Cut cut_ = Cut::insideEvent;
};

}  // namespace lyrovia::midi
