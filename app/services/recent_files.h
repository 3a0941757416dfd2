// The recent-file list: five entries, newest first, kept in the INI file and read and written whole on
// every refresh. Plain logic plus its persistence; GUI thread only.
#pragma once

#include "app/preferences/settings_ini.h"

#include <array>
#include <string>

namespace lyrovia::gui {

using RecentFiles = std::array<std::string, 5>;

// The entry for the file at path: absolute, with links, "." and ".." resolved, so that a song opened by a
// relative path and by its full path is one entry. Names are kept as they are: on this system Song.kar and
// song.kar are two files.
std::string recentFileEntry(const std::string& path);
// Moves path to the top when an entry equals it exactly, else puts it on top and drops the last. An empty
// path leaves the list as it is.
void promoteRecentFile(RecentFiles& list, const std::string& path);
RecentFiles readRecentFiles(const std::string& iniPath);
void writeRecentFiles(const std::string& iniPath, const RecentFiles& list);

}  // namespace lyrovia::gui
