#include "platform/audio/audio_stream.h"
#include "platform/audio/sdl_backend.h"
#include "platform/audio/virtual_backend.h"
#include "platform/messages/trace.h"

#include <cstdlib>
#include <cstring>

namespace lyrovia::audio {

namespace {

// Every backend must: list its devices (one may be marked preferred); open output and input streams by
// index or -1 (the preferred device), returning nullptr when it cannot; call a stream's callback only
// between start() and stop(), and not at all once stop() has returned; feed silence itself while a stream
// is stopped; report a stream whose device went away as lost.
struct BackendEntry {
    const char* name;
    std::unique_ptr<Backend> (*create)();
};
constexpr BackendEntry kBackends[] = {
    {"sdl", createSdlBackend},
    {"virtual", createVirtualBackend},
};

Backend* createChosen() {
    const char* wanted = std::getenv("LYROVIA_AUDIO");
    if (!wanted || !*wanted) wanted = kBackends[0].name;
    for (const auto& entry : kBackends)
        if (std::strcmp(entry.name, wanted) == 0) return entry.create().release();
    messages::tracef("LYROVIA_AUDIO=%s is not a known audio backend; using %s", wanted, kBackends[0].name);
    return kBackends[0].create().release();
}

}  // namespace

Backend& backend() {
    // Never destroyed: device threads may still be winding down while the process exits.
    static Backend* chosen = createChosen();
    return *chosen;
}

}  // namespace lyrovia::audio
