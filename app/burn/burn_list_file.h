// Burn list files (".bl"): an INI file whose section "FILE-LIST" holds the list's full paths under the
// keys "0", "1", ... in list order.
#pragma once

#include <string>
#include <vector>

namespace lyrovia::burnwindow {

inline constexpr const char* kBurnListSection = "FILE-LIST";

// Replaces the file's list with paths. False when it cannot be written.
bool saveBurnList(const std::string& file, const std::vector<std::string>& paths);

// The paths of the keys "0" up to the number of keys less one, read by position (a list whose keys are
// "0" and "2" gives only "0"); empty values are left out. Empty when the file has no such section.
std::vector<std::string> readBurnList(const std::string& file);

}  // namespace lyrovia::burnwindow
