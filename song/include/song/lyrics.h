// The lyric list and the lyric extraction.
//
// GUI thread only: the track information table and the lyric division are module state.
// ExtractLyrics blocks on file I/O.
#pragma once

#include "song/track_limits.h"

#include <array>
#include <cstdint>
#include <string>

namespace lyrovia::song {

// One syllable. Lists are doubly linked and owned by whoever holds the first node. Lists read from MP3
// files hold times in seconds instead of ticks.
struct TlyricList {
    std::uint32_t startTick = 0;
    std::uint32_t endTick = 0;
    std::string text;  // bytes as found in the file; "/" starts a new line
    TlyricList* previous = nullptr;
    TlyricList* next = nullptr;
};

// Creates a node at tick, links it after last (whose end tick becomes tick) and returns it.
TlyricList* AppendLyric(std::uint32_t tick, const std::string& text, TlyricList* last);
// Releases first and every node after it.
void FreeLyricList(TlyricList* first);

constexpr int kTrackInfoCount = kMaxTracks;

struct trackInfo {
    std::uint16_t sequence = 0;
    std::string text;
    std::string copyright;
    std::string name;
    std::string timeSignature;
    std::uint8_t initialProgram = 255;
    std::uint8_t currentProgram = 255;
    std::uint8_t channel = 255;
    bool severalPrograms = false;
};

// The track information of the file read last, indexed by track number.
std::array<trackInfo, kTrackInfoCount>& TrackInfoTable();
// Ticks per quarter note of the file read last (values below 24 read as 96).
std::uint16_t LyricDivision();

// Walks a Standard MIDI file once. mode is compared with ".KAR" and ".MID" without regard to case (any
// other mode extracts no lyrics). songTempo: beats per minute (120 unless track 0 sets one).
// endOfTracksOffset: the file offset just past the last track chunk, set only on success.
// Returns the first node of the lyric list, or nullptr when there is none or a check fails. A file is
// refused whole (no list, no offset) when an event runs past the end of its track or when it declares more
// tracks than the table holds.
TlyricList* ExtractLyrics(const std::string& path, const std::string& mode, int& songTempo,
                          std::uint32_t& endOfTracksOffset);

}  // namespace lyrovia::song
