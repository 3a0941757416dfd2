// How a song file is read, chosen from its extension as the player's loader chooses it.
#pragma once

#include <string>
#include <vector>

namespace lyrovia::inspect {

struct ReadingPlan {
    std::string extension;           // cut to four characters and upper-cased: ".midi" -> ".MID"
    bool mp3 = false;                // timed lyrics from an MP3 file's tag instead of MIDI data
    bool performance = false;        // lyrics from the performance file itself, before converting it
    std::vector<std::string> modes;  // lyric modes tried in turn until one gives a list
    std::string retryMode;           // tried without asking when the modes give no list; "" = none
};

ReadingPlan planFor(const std::string& path);

}  // namespace lyrovia::inspect
