#include "platform/mixer/backends.h"
#include "platform/mixer/mixer.h"
#include "platform/mixer/software_lines.h"
#include "platform/mixer/virtual_card.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string_view>

namespace lyrovia::mixer {

namespace {

// A backend with nothing in it: what a bad LYROVIA_MIXER gives, so callers see "no devices" rather
// than a crash, and backendError() tells why.
class NoBackend final : public Backend {
public:
    const char* name() const override { return "none"; }
    std::vector<WaveDevice> outputDevices() override { return {}; }
    std::vector<WaveDevice> inputDevices() override { return {}; }
    int mixerCount() override { return 0; }
    std::unique_ptr<Mixer> open(int, messages::Handle) override { return nullptr; }
};

std::unique_ptr<Backend> makeVirtual(std::string_view argument, std::string& error) {
    std::vector<std::string> files;
    std::size_t start = 0;
    while (start <= argument.size()) {
        auto comma = argument.find(',', start);
        if (comma == std::string_view::npos) comma = argument.size();
        if (comma > start) files.emplace_back(argument.substr(start, comma - start));
        start = comma + 1;
    }
    if (files.empty()) {
        error = "virtual mixer: no card file given (LYROVIA_MIXER=virtual:<file>)";
        return nullptr;
    }
    return makeVirtualBackend(files, error);
}

struct BackendEntry {
    std::string_view name;
    std::unique_ptr<Backend> (*make)(std::string_view argument, std::string& error);
};

constexpr BackendEntry kBackends[] = {
    {"alsa", makeAlsaBackend},
    {"virtual", makeVirtual},
};

std::mutex backendMutex;
std::unique_ptr<Backend> current;
std::string currentError;

void create() {
    const char* env = std::getenv("LYROVIA_MIXER");
    std::string_view choice = env && *env ? env : "alsa";
    std::string_view name = choice.substr(0, choice.find(':'));
    std::string_view argument = name.size() < choice.size() ? choice.substr(name.size() + 1) : "";
    currentError.clear();
    for (const auto& entry : kBackends) {
        if (entry.name == name) {
            current = entry.make(argument, currentError);
            break;
        }
    }
    if (!current) {
        if (currentError.empty())
            currentError = "unknown mixer backend \"" + std::string(name) + "\" (use alsa or virtual:<file>)";
        std::fprintf(stderr, "LYROVIA_MIXER: %s\n", currentError.c_str());
        current = std::make_unique<NoBackend>();
    }
}

}  // namespace

Backend& backend() {
    std::lock_guard lock(backendMutex);
    if (!current) create();
    return *current;
}

std::string backendError() {
    std::lock_guard lock(backendMutex);
    return currentError;
}

void resetBackend() {
    std::lock_guard lock(backendMutex);
    current.reset();
    currentError.clear();
}

std::unique_ptr<Mixer> openMixer(int mixerId, messages::Handle callback) {
    Backend& b = backend();
    auto mixer = b.open(mixerId, callback);
    if (!mixer) return nullptr;
    for (const auto& device : b.outputDevices())
        if (device.mixer == mixerId) return withSoftwareLines(std::move(mixer), callback);
    return mixer;
}

}  // namespace lyrovia::mixer
