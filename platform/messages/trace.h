// The debugger-output lines of the system. Silent unless LYROVIA_TRACE=1, which prints them to
// stderr; tests install a sink to read them.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace lyrovia::messages {

// Writes one diagnostic line. Any thread. Not real-time safe.
void trace(std::string_view line);
// printf-style form of trace, for the lines the engine formats ("MIDI Time = %d min %d sec").
void tracef(const char* format, ...) __attribute__((format(printf, 1, 2)));

using TraceSink = std::function<void(std::string_view)>;
// Installs a sink (empty: back to the environment-controlled default). Returns the previous one.
TraceSink setTraceSink(TraceSink sink);

// Collects trace lines for a test; installs itself for its lifetime.
class TraceRecorder {
public:
    TraceRecorder();
    ~TraceRecorder();
    TraceRecorder(const TraceRecorder&) = delete;
    TraceRecorder& operator=(const TraceRecorder&) = delete;
    std::vector<std::string> lines() const;
    bool contains(std::string_view text) const;

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
    TraceSink previous_;
};

}  // namespace lyrovia::messages
