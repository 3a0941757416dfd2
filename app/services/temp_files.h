// The program's temporary files: made in the temporary folder, remembered, and deleted at exit (or
// earlier by their owner). GUI thread only.
#pragma once

#include <string>

namespace lyrovia::gui {

// A new empty file "<first 3 chars of prefix><hex>.tmp" in the temporary folder, remembered for
// DeleteTempFiles once it exists. Empty when the program is ending, when the user gave up on a full
// temporary folder (EnsureTempSpace), or when no file could be made.
std::string CreateTempFile(const std::string& prefix);
// Deletes every remembered file that still exists and forgets them all.
void DeleteTempFiles();

}  // namespace lyrovia::gui
