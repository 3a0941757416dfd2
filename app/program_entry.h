// The program's entry: one running copy, the sound and engine checks, then the main window and the
// message loop. GUI thread only.
#pragma once

#include "platform/messages/messages.h"

#include <string>

namespace lyrovia::gui {

// Checks that sound can be played and binds the engine from folder (ending in "/"): tells the user what
// is wrong and returns false when the program must end.
bool checkSoundAndEngine(const std::string& folder);

// The whole program; returns the exit code. Needs a QApplication.
int runProgram(const std::string& commandLineFile);

}  // namespace lyrovia::gui
