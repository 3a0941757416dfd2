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
// At start, before the program makes temporary files: deletes the ones that a killed run of the program
// or of its libraries left in the temporary folder and in the system's, unless another process of ours
// may still use them. The program calls it only once it knows that it is the one running copy.
void RemoveLeftTempFiles();

}  // namespace lyrovia::gui
