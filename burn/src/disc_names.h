// The names files take on a data disc: a name of 32 characters or more is shortened (the stem to 27
// characters and the extension to 4 with its dot, or, without an extension, the name to 31), and a name
// shortened with an extension is made unique among the tracked names by a counter written over the end
// of its stem. Names are compared without regard to case.
#pragma once

#include <cstddef>
#include <string>

namespace lyrovia::discora {

inline constexpr std::size_t kLongNameLength = 32;

// The part of a path after its last "/" (the whole path when it has none).
std::string nameOfPath(const std::string& path);

// The tracked names, one list for the process. Any thread.
bool startTrackingNames(std::size_t maximum);
bool trackName(const std::string& name);
bool isNameTracked(const std::string& name);
void stopTrackingNames();

// The name a file of that name takes on the disc; it is not tracked here.
std::string discNameFor(const std::string& name);

}  // namespace lyrovia::discora
