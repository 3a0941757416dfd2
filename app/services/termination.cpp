#include "app/services/termination.h"

#include <QCoreApplication>

namespace lyrovia::gui {
namespace {
bool g_terminating = false;
}

void terminateProgram() {
    g_terminating = true;
    // Does nothing while no loop runs yet; the entry checks the mark before it starts one.
    QCoreApplication::exit(0);
}

bool programTerminating() { return g_terminating; }

void resetProgramTermination() { g_terminating = false; }

}  // namespace lyrovia::gui
