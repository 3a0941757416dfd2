// Where the program's temporary files go: the folder the user chose in the preferences, or the system's
// temporary folder. Read from the settings at every use. Any thread that owns the settings at the time
// (the program's GUI thread, a command-line tool).
#pragma once

#include "platform/registry/program_keys.h"

#include <string>

namespace lyrovia::gui {

using registry::kPreferencesKey;
constexpr const char* kTempPathValue = "TempPath";
// The title of the folder chooser that picks the temporary folder (the preferences, the low-space
// question).
constexpr const char* kTempFolderChooserTitle =
    "Please choose a temp folder, Program will use this folder to store temporary files.";

// The "TempPath" preference when it is set, else the system temporary folder; ends in "/".
std::string GetTempFolder();
// The "TempPath" preference as stored (empty: none, the system folder is used).
std::string TempFolderSetting();
// The system's temporary folder, used when no folder is chosen; ends in "/".
std::string SystemTempFolder();
// Stores folder as the "TempPath" preference (empty: back to the system folder).
bool SetTempFolderSetting(const std::string& folder);

}  // namespace lyrovia::gui
