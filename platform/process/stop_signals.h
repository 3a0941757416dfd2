// Ending a run on SIGINT or SIGTERM (Ctrl+C, a desktop's logout, kill). The handler only records the
// signal and wakes a descriptor; the program or tool notices it in its own loop and ends the way its own
// quit does, leaving complete whatever it writes. A second signal while that runs ends the process at
// once, so a clean stop that hangs can still be interrupted.
#pragma once

namespace lyrovia::process {

// Installs the handlers for SIGINT and SIGTERM (once; later calls do nothing). Call early, before any
// library that installs handlers of its own where it finds none. Any thread; not real-time safe.
void catchStopSignals();
// The first stop signal that arrived since the handlers were installed; 0 while none has. Any thread,
// real-time safe.
int stopSignal();
// A descriptor that becomes readable once a stop signal has arrived (for event loops); -1 before
// catchStopSignals. Reading it is not needed: it stays readable.
int stopSignalDescriptor();
// The exit status that reports an end by signal, as a shell shows one.
constexpr int exitStatusFor(int signal) { return 128 + signal; }

}  // namespace lyrovia::process
