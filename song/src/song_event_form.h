// The event form of the song readers: the converter, the saver and the lyric extraction walk every track
// this way, so that all of them agree on where each event of a song starts and ends.
#pragma once

#include "platform/midi/event_walker.h"

namespace lyrovia::song {

// System exclusive runs through the next 0xF7, the system messages keep their fixed lengths, data bytes
// before any status are read with running status 0 (a converter leaves them out), and an end-of-track
// event does not stop the walk: a merged track may hold several.
inline constexpr midi::WalkRules kSongEventForm{
    .runningStatus = midi::RunningStatusScope::track,
    .dataBeforeStatus = midi::DataBeforeStatus::statusZero,
    .sysex = midi::SysexForm::throughF7,
    .systemMessages = midi::SystemMessages::fixedLengths,
    .endOfTrack = midi::EndOfTrack::readOn,
    .longestQuantity = 0,
};

}  // namespace lyrovia::song
