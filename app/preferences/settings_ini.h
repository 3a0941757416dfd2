// The INI file of the program's settings, in the user's settings folder.
#pragma once

#include <string>

namespace lyrovia::gui {

std::string settingsIniPath();

}  // namespace lyrovia::gui
