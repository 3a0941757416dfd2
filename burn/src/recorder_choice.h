// The recorder the caller chose (product name and device path, empty at load) and the set-up every check
// and burn starts with: find the chosen recorder among the backend's, or the first one, and take it.
#pragma once

#include "platform/disc/disc.h"

#include <memory>

namespace lyrovia::discora {

// The chosen recorder, or the first when the choice is not among the recorders (or none was made).
// nullptr with code set (-1 no backend, -6 no recorder, -7 it cannot be taken) on failure.
std::unique_ptr<disc::Recorder> takeChosenRecorder(int& code);

}  // namespace lyrovia::discora
