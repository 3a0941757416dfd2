// Ending the program from deep inside a command (a failed start-up registration, a temporary folder the
// user wants changed), or from outside by a signal. The message loop is told to end; until it does,
// everything that would start new work asks programTerminating() first. GUI thread only.
#pragma once

#include <functional>
#include <memory>

class QSocketNotifier;

namespace lyrovia::gui {

// Marks the program as ending and leaves the running event loops. Before the message loop runs, the
// program entry sees the mark and does not start it.
void terminateProgram();
bool programTerminating();
// For tests: forgets the mark.
void resetProgramTermination();

// Ends the program on SIGINT or SIGTERM (a desktop logging out, kill, Ctrl+C in a terminal). From its
// construction the signals are caught; when one arrives, `ending` runs on the GUI thread in whichever
// event loop runs (a modal one too) and then the program terminates as terminateProgram() says. Nobody
// can answer a question then: from the signal on, message boxes are not shown (they get the answer of a
// box closed without a button).
class StopSignalWatch {
public:
    StopSignalWatch();
    ~StopSignalWatch();
    StopSignalWatch(const StopSignalWatch&) = delete;
    StopSignalWatch& operator=(const StopSignalWatch&) = delete;
    // What to do before ending (the main window's ending, once it exists); empty: nothing.
    void setEnding(std::function<void()> ending);

private:
    std::unique_ptr<QSocketNotifier> notifier_;
    std::function<void()> ending_;
};

// The signal that is ending the program; 0 while none has arrived.
int programStopSignal();

}  // namespace lyrovia::gui
