// The program's folder: the program, its libraries and its data files lie there. GUI thread only.
#pragma once

#include <string>

namespace lyrovia::gui {

// The folder set by setProgramFolder, else the running program's own folder; ends in "/".
std::string programFolder();
// Used by the tests, whose program is not in that folder. Empty: back to the program's own folder.
void setProgramFolder(const std::string& folder);

}  // namespace lyrovia::gui
