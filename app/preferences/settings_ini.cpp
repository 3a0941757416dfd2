#include "app/preferences/settings_ini.h"

#include "platform/fs/fs.h"

namespace lyrovia::gui {

std::string settingsIniPath() { return fs::settingsFolder() + "Lyrovia.INI"; }

}  // namespace lyrovia::gui
