/*
 * Passes each line to the installed sink, or to stderr when there is none and the environment asks
 * for it. TraceRecorder is built on the same sink slot, swapping itself in and later putting the
 * previous sink back.
 */
#include "platform/messages/trace.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace lyrovia::messages {

namespace {

std::mutex sinkMutex;
TraceSink& sinkSlot() {
    static TraceSink* slot = new TraceSink;
    return *slot;
}

bool traceEnabledByEnvironment() {
    // Read once, on first use: changing the variable later in the process has no effect.
    static const bool enabled = [] {
        const char* v = std::getenv("LYROVIA_TRACE");
        return v && std::strcmp(v, "1") == 0;
    }();
    return enabled;
}

}  // namespace

void trace(std::string_view line) {
    TraceSink sink;
    {
        std::lock_guard lock(sinkMutex);
        // Copied so that the sink runs unlocked and may itself call trace() or setTraceSink().
        sink = sinkSlot();
    }
    if (sink) {
        sink(line);
        return;
    }
    if (traceEnabledByEnvironment()) {
        // The precision bounds the print, since a string_view need not end in a null.
        std::fprintf(stderr, "trace: %.*s%s", int(line.size()), line.data(),
                     (!line.empty() && line.back() == '\n') ? "" : "\n");
    }
}

void tracef(const char* format, ...) {
    char buffer[1024];
    va_list args;
    va_start(args, format);
    // Longer text is cut to 1023 characters plus the terminator.
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    trace(buffer);
}

TraceSink setTraceSink(TraceSink sink) {
    std::lock_guard lock(sinkMutex);
    TraceSink previous = std::move(sinkSlot());
    sinkSlot() = std::move(sink);
    return previous;
}

TraceRecorder::TraceRecorder() {
    previous_ = setTraceSink([this](std::string_view line) {
        std::lock_guard lock(mutex_);
        lines_.emplace_back(line);
    });
}

// Nested recorders must end in reverse order of creation, or an ended one is reinstalled.
TraceRecorder::~TraceRecorder() { setTraceSink(std::move(previous_)); }

std::vector<std::string> TraceRecorder::lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

bool TraceRecorder::contains(std::string_view text) const {
    std::lock_guard lock(mutex_);
    for (const auto& l : lines_)
        if (l.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace lyrovia::messages
