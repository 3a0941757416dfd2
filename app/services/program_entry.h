// The program's entry: one running copy, the sound and engine checks, then the main window and the
// message loop. GUI thread only.
#pragma once

#include "platform/messages/messages.h"

#include <string>

class QApplication;

namespace lyrovia::gui {

// The application's identity and look, set before any window exists; the program and the window tests
// both start with it. The display name stays unset: desktops would append it to every window title.
void setUpApplication(QApplication& app);

// Checks that sound can be played and binds the engine from folder (ending in "/"): tells the user what
// is wrong and returns false when the program must end.
bool checkSoundAndEngine(const std::string& folder);
// The bound engine's check of the music runtime's version: asks whether to go on when the version
// cannot be told; when it is too old, says so and opens the download page. False: the program must end.
bool checkRuntimeVersion();

// The whole program; returns the exit code. Needs a QApplication.
int runProgram(const std::string& commandLineFile);

}  // namespace lyrovia::gui
