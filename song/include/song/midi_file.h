// The Standard MIDI file converter (working copies) and the song saver.
//
// GUI thread only: the converter keeps module state and is not re-entrant. Both block on file I/O.
#pragma once

#include "song/track_limits.h"

#include <array>
#include <cstdint>
#include <string>

namespace lyrovia::song {

constexpr int kSaverTracks = kMaxTracks;
using TrackShorts = std::array<std::int16_t, kSaverTracks>;

// Reads a Standard MIDI file (format 0 or 1), splits its tracks by channel and writes the format-1
// working copy (conductor track, then one track per used channel). addedTracks: split entries beyond one
// per source track. errorText: empty on success, else the message to show.
void ConvertMidiFile(const std::string& sourcePath, const std::string& workingCopyPath, int& addedTracks,
                     std::string& errorText);

// The speed a song is saved at: the chosen tempo and the song's own opening tempo, both in beats per
// minute. Every tempo of the song is scaled by tempo / songTempo, so the saved song keeps its slowing
// down and speeding up and plays as it was heard.
struct TempoScale {
    int tempo = 120;
    int songTempo = 120;
};

// Copies the working copy over the existing destination chunk by chunk, scaling every tempo event,
// transposing notes by keyShift (never on channel 9), applying velocity offsets to note-ons and replacing
// program changes (255 keeps them). A song without a tempo event at its start, saved at another speed, gets
// one at the start of its first track. programs and velocityOffsets are indexed by track number. True when
// every chunk was copied.
bool CopyMidiWithChanges(const std::string& sourcePath, TempoScale tempo, const TrackShorts& programs,
                         const std::string& destinationPath, int keyShift,
                         const TrackShorts& velocityOffsets);

// A note moved by keyShift semitones and folded back into 0..127 by octaves; channel 9 is left alone.
std::uint8_t TransposeNote(std::uint8_t note, std::uint8_t channel, int keyShift);

// Ticks per quarter note of the file the converter read last (96 before any).
std::uint16_t ConverterDivision();

}  // namespace lyrovia::song
