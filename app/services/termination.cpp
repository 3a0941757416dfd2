#include "app/services/termination.h"

#include <QCoreApplication>
#include <QThread>

namespace lyrovia::gui {
namespace {
bool g_terminating = false;
}

void terminateProgram() {
    g_terminating = true;
    // Before the message loop runs, leaving it would only make the next loop end at once (a modal box
    // shown while the program ends); the entry checks the mark before it starts the loop instead.
    if (QThread::currentThread()->loopLevel() > 0) QCoreApplication::exit(0);
}

bool programTerminating() { return g_terminating; }

void resetProgramTermination() { g_terminating = false; }

}  // namespace lyrovia::gui
