// Replacing a file so that readers see the old content or the new, never a mix, and a failure leaves the
// old file as it was: the new content is written beside the target, flushed to disc, and renamed over it
// only once whole. Any thread; blocks on file I/O.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace lyrovia::fs {

// write(temp) fills a fresh file in target's folder (created with the permission bits mode); once it
// returns true the file is flushed to disc and renamed over target. False, with target untouched and the
// temporary file gone, when any step fails.
bool writeBesideAndRename(const std::string& target,
                          const std::function<bool(const std::string& temp)>& write, unsigned mode = 0600);

// Puts the finished file whole in target's place the same way: flushed and renamed over target; from
// another file system it is copied beside target first and removed once the copy is in. False, with
// target untouched and whole kept, when that fails.
bool moveIntoPlace(const std::string& whole, const std::string& target);

// Appends everything of the file from behind its first offset bytes to the existing file to.
bool appendFileTail(const std::string& from, std::uint64_t offset, const std::string& to);

// A small file (settings) replaced by contents in this way, readable by its owner only.
bool writeFileAtomically(const std::string& path, const std::string& contents);

}  // namespace lyrovia::fs
