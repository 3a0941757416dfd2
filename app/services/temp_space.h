// The free-space check on the temporary folder, with the question that lets the user free space or
// choose another folder. GUI thread only.
#pragma once

#include "platform/messages/messages.h"

#include <cstdint>

namespace lyrovia::gui {

// Ten minutes of 22,050 Hz 16-bit audio in mono plus in stereo: 50 x (25,839 + 51,679) KiB, the most a
// take and its export hold in temporary files at once.
constexpr std::uint64_t kRequiredTempSpace = 3'875'900;

// True when the temporary folder's file system has kRequiredTempSpace bytes free for the user, or when
// that cannot be told.
bool CheckTempSpace();
// True when there is enough space, asking the user to retry while there is not. When the user gives up,
// offers to choose another temporary folder (used from the next start), ends the program and returns
// false; callers stop what they were doing. False at once when the program is already ending.
bool EnsureTempSpace(messages::Handle owner = 0);

}  // namespace lyrovia::gui
