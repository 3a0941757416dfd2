// Ending the program from deep inside a command (a failed start-up registration, a temporary folder the
// user wants changed). The message loop is told to end; until it does, everything that would start new
// work asks programTerminating() first. GUI thread only.
#pragma once

namespace lyrovia::gui {

// Marks the program as ending and leaves the running event loops. Before the message loop runs, the
// program entry sees the mark and does not start it.
void terminateProgram();
bool programTerminating();
// For tests: forgets the mark.
void resetProgramTermination();

}  // namespace lyrovia::gui
