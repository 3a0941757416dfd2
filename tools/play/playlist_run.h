// lyrovia-play --playlist: the songs of a playlist file, as the program's playlist window reads it, each
// played in turn by this program with the run's other options, as the main window plays a playlist in
// sequence.
#pragma once

#include <string>
#include <vector>

namespace lyrovia::play {

// Plays every song of listPath in list order: each one runs as `program options... SONG`. A song that
// cannot be played is said and the next one plays; a stop signal ends the list. Returns the exit status:
// 0 when every song played to its end, 1 otherwise (or when the file gives no songs), the signal's
// status when stopped.
int playPlaylist(const std::string& program, const std::vector<std::string>& options,
                 const std::string& listPath);

}  // namespace lyrovia::play
