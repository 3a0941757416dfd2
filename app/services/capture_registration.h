// Registers the capture effect library of the program's folder at start, so that the engine can create
// the effect by its class id, and removes the registration at exit. GUI thread only.
#pragma once

#include <string>

namespace lyrovia::gui {

// Loads the library, runs its registration entry (its result does not matter) and unloads it. When the
// library cannot be loaded, says so in an error box with caption and returns false.
bool RegisterCaptureEffect(const std::string& caption);
bool UnregisterCaptureEffect(const std::string& caption);

}  // namespace lyrovia::gui
