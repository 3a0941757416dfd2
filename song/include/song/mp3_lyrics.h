// Timed lyrics stored in an MP3 file as a Lyrics3 block (version 2.00, else version 1).
// Any thread (no shared state). Blocks on file I/O.
#pragma once

#include "song/lyrics.h"

#include <string>

namespace lyrovia::song {

// Result codes of ReadMp3Lyrics.
enum Mp3LyricsCode : int {
    kMp3LyricsNone = 0,
    kMp3LyricsReadFailed = -1,     // reading failed or a size field is not a number
    kMp3LyricsNoEndMarker = -2,    // neither "LYRICS200" nor "LYRICSEND" where the block must end
    kMp3LyricsShortOrNoBegin = -3  // a short read, or "LYRICSBEGIN" missing
};

// Reads the lyrics into a list whose node times are seconds. True when a block was read. list receives
// the first node (or nullptr); resultCode one of the codes above (0 after a block was read). A version-2
// block that is there but unreadable gives kMp3LyricsReadFailed at once; any other version-2 failure sends
// the search on to a version-1 block, whose code is the one reported.
bool ReadMp3Lyrics(const std::string& path, TlyricList*& list, int& resultCode);

}  // namespace lyrovia::song
