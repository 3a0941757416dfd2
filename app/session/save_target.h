// The target of a save, shared by the song and the performance saves.
#pragma once

#include <functional>
#include <string>

namespace lyrovia::gui {

// Makes sure name can take a save: made (empty) when new, so that its folder is known to take it; an
// existing file is left as it is until the new content has been written whole. existed tells which.
// False (and nothing left behind) when it cannot be made or is no regular file.
bool createSaveTarget(const std::string& name, bool& existed);

// A file the user marked read-only (no write permission at all, or none for us): saves leave it alone.
bool isReadOnly(const std::string& path);

// Replaces the file named (through a link: the file it leads to) by what write(temp) puts into a fresh
// file beside it, keeping the file's permissions; a failure leaves the old file as it was.
bool replaceSavedFile(const std::string& named, const std::function<bool(const std::string&)>& write);

}  // namespace lyrovia::gui
