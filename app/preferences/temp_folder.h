// Where the program's temporary files go: the folder the user chose in the preferences, or the system's
// temporary folder. Read from the settings at every use. GUI thread only.
#pragma once

#include <string>

namespace lyrovia::gui {

constexpr const char* kPreferencesKey = "Software\\Tolvane\\Lyrovia\\Preferences";
constexpr const char* kTempPathValue = "TempPath";

// The "TempPath" preference when it is set, else the system temporary folder; ends in "/".
std::string GetTempFolder();
// Stores folder as the "TempPath" preference (empty: back to the system folder).
bool SetTempFolderSetting(const std::string& folder);

}  // namespace lyrovia::gui
