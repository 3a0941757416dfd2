/*
 * Picks the audio backend by name from a table and keeps one for the whole process. The first call
 * of backend() reads LYROVIA_AUDIO through createChosen, which stores any error for
 * backendError(). createBackend does the lookup and can also be called alone for a separate
 * instance.
 */
#include "platform/audio/audio_stream.h"
#include "platform/audio/sdl_backend.h"
#include "platform/audio/virtual_backend.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace lyrovia::audio {

namespace {

struct BackendEntry {
    const char* name;
    std::unique_ptr<Backend> (*create)();
};
// The first entry is the default when LYROVIA_AUDIO is unset or empty, so the order matters.
constexpr BackendEntry kBackends[] = {
    {"sdl", createSdlBackend},
    {"virtual", createVirtualBackend},
};

// What an unknown LYROVIA_AUDIO gives: no devices, so nothing plays on a device nobody chose.
class NoBackend final : public Backend {
public:
    const char* name() const override { return "none"; }
    std::vector<DeviceInfo> outputDevices() override { return {}; }
    std::vector<DeviceInfo> inputDevices() override { return {}; }
    std::unique_ptr<OutputStream> openOutput(int, const PcmFormat&, PullCallback) override { return nullptr; }
    std::unique_ptr<InputStream> openInput(int, const PcmFormat&, PushCallback) override { return nullptr; }
};

std::string chosenError;

Backend* createChosen() {
    const char* wanted = std::getenv("LYROVIA_AUDIO");
    auto chosen = createBackend(wanted && *wanted ? wanted : kBackends[0].name, chosenError);
    if (!chosenError.empty()) std::fprintf(stderr, "LYROVIA_AUDIO: %s\n", chosenError.c_str());
    return chosen.release();
}

}  // namespace

std::unique_ptr<Backend> createBackend(const std::string& name, std::string& error) {
    // Cleared first, since an empty error is how createChosen knows the name was found.
    error.clear();
    for (const auto& entry : kBackends)
        if (name == entry.name) return entry.create();
    error = "unknown audio backend \"" + name + "\" (use sdl or virtual)";
    return std::make_unique<NoBackend>();
}

Backend& backend() {
    // Never destroyed: device threads may still be winding down while the process exits.
    static Backend* chosen = createChosen();
    return *chosen;
}

std::string backendError() {
    // Makes sure the choice has been made, or chosenError would still be empty on an early call.
    backend();
    return chosenError;
}

}  // namespace lyrovia::audio
