// Everything the inspector learns about one song file, gathered the way the player loads it.
#pragma once

#include "song_type.h"
#include "track_walk.h"
#include "voice_chunk.h"

#include "song/lyrics.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lyrovia::inspect {

struct LyricEntry {
    std::uint32_t start = 0;
    std::uint32_t end = 0;
    std::string text;
};

struct TrackInfoEntry {
    int track = 0;
    song::trackInfo info;
};

struct SongReport {
    std::string path;
    ReadingPlan plan;
    std::string error;  // non-empty: the file could not be read, and this says why

    // MIDI songs and performances
    int addedTracks = 0;
    std::string keptWorkingCopy;  // where --working-copy put it; empty when not kept
    FileSummary workingCopy;
    std::vector<TrackInfoEntry> trackInfo;  // records that hold something
    int songTempo = 120;
    std::uint16_t lyricDivision = 0;
    std::uint32_t endOfTracksOffset = 0;
    std::vector<std::string> modesTried;
    std::string lyricsMode;  // the mode that gave the list; empty when none did
    bool retryUsed = false;
    // Performances: the voice chunk after the song part (none when there is no chunk there).
    std::optional<VoiceChunkInfo> voice;

    // MP3 files: the reader's result and code; lyric times are seconds
    bool mp3Read = false;
    int mp3Code = 0;

    std::vector<LyricEntry> lyrics;  // in UTF-8
    std::string lyricEncoding;       // what the lyric bytes were read as
};

// keepWorkingCopyAt: copy the working copy there (empty: only the temporary file, deleted afterwards).
// lyricEncoding: how lyric bytes that are not UTF-8 are read (the player's setting: "auto" or a name).
SongReport inspectSong(const std::string& path, const std::string& keepWorkingCopyAt,
                       std::string_view lyricEncoding = "auto");

}  // namespace lyrovia::inspect
