// The playlist window's settings kept between runs: the playlist file last opened or saved and whether
// the list shows full paths (the user's Preferences key). Read and written at the moment of use; read
// failures give the defaults. GUI thread only; blocks on file I/O.
#pragma once

#include <string>

namespace lyrovia::gui {

struct PlaylistSettings {
    std::string lastPlaylist;
    bool showPath = false;
};

PlaylistSettings readPlaylistSettings();
void writePlaylistSettings(const PlaylistSettings& settings);

}  // namespace lyrovia::gui
