#include "mixer/src/source_names.h"

#include <cctype>
#include <cstring>

namespace lyrovia::zelmix {

namespace {

bool containsAny(const std::string& lower, std::initializer_list<const char*> keys) {
    for (const char* key : keys)
        if (lower.find(key) != std::string::npos) return true;
    return false;
}

}  // namespace

std::string toLower(std::string text) {
    for (auto& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool namesMicrophoneSource(const std::string& description) {
    return toLower(description).find("mic") != std::string::npos;
}

// The keys are matched as they stand: drivers name this source in many ways, and the list has been
// tuned against them ("waveout mix" and "what u here" included, as written).
bool namesOutputMixSource(const std::string& description) {
    const std::string lower = toLower(description);
    return containsAny(lower, {"output mix", "mixer", "mixed output", "stereo mix", "stereo mixer",
                               "waveout mix", "mix-record", "all"}) ||
           containsAny(lower, {"what u here", "stereo out"});
}

bool namesMicrophoneLine(const std::string& shortName) {
    return containsAny(toLower(shortName), {"microphone", "mic", "mike"});
}

void copyText(char* out, std::size_t capacity, const std::string& text) {
    if (!out || capacity == 0) return;
    const std::size_t n = text.size() < capacity - 1 ? text.size() : capacity - 1;
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

}  // namespace lyrovia::zelmix
