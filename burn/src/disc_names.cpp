/*
 * Makes disc names for files and keeps the list of names that shortened ones must not repeat. A
 * run starts the list, makes and records a name per file, and stops the list at the end; making a
 * name reads the list but does not add to it. The burn and the exported functions share the one
 * list, so starting or stopping it on one side empties it for the other.
 */
#include "burn/src/disc_names.h"

#include "burn/src/burn_messages.h"
#include "discora/discora.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>
#include <strings.h>
#include <vector>

namespace lyrovia::discora {
namespace {

// 27 and 4 add up to 31, one below kLongNameLength, so a shortened name is not long itself.
constexpr std::size_t kStemLength = 27;
constexpr std::size_t kExtensionLength = 4;
constexpr std::size_t kPlainLength = 31;
constexpr int kLastCounter = 1000;

std::mutex g_lock;
std::vector<std::string> g_names;

}  // namespace

std::string nameOfPath(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool startTrackingNames(std::size_t maximum) {
    std::lock_guard hold(g_lock);
    g_names.clear();
    try {
        // Takes the memory up front so that a shortage shows before any file is handled. The
        // maximum is no limit: further names make the list grow.
        g_names.reserve(maximum);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

bool trackName(const std::string& name) {
    std::lock_guard hold(g_lock);
    try {
        g_names.push_back(name.substr(0, DISCORA_NAME_SIZE - 1));
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

bool isNameTracked(const std::string& name) {
    std::lock_guard hold(g_lock);
    return std::any_of(g_names.begin(), g_names.end(),
                       [&](const std::string& n) { return ::strcasecmp(n.c_str(), name.c_str()) == 0; });
}

void stopTrackingNames() {
    std::lock_guard hold(g_lock);
    g_names.clear();
    // clear alone keeps the reserved memory; this asks for it to be given back.
    g_names.shrink_to_fit();
}

std::string discNameFor(const std::string& name) {
    // Short names are returned without a look at the list, so two equal ones are first noticed
    // when the image refuses the second.
    if (name.size() < kLongNameLength) return name;
    const auto dot = name.rfind('.');
    if (dot == std::string::npos) return name.substr(0, kPlainLength);
    const std::string stem = name.substr(0, std::min(dot, kStemLength));
    const std::string extension = name.substr(dot, kExtensionLength);
    std::string candidate = stem + extension;
    // Each try starts again from the original stem, so the name does not grow: a taken
    // 27-character stem ending in "wxyz" ends in "wxy0" at counter 0 and "wx10" at counter 10.
    for (int i = 0; i <= kLastCounter && isNameTracked(candidate); ++i) {
        const std::string digits = std::to_string(i);
        std::string numbered = stem;
        // A stem no longer than the counter is replaced whole; subtracting the sizes would
        // otherwise wrap below zero. A name starting with its one dot has an empty stem, for
        // example.
        if (digits.size() >= numbered.size())
            numbered = digits;
        else
            numbered.replace(numbered.size() - digits.size(), digits.size(), digits);
        candidate = numbered + extension;
    }
    return candidate;
}

}  // namespace lyrovia::discora

using namespace lyrovia::discora;

extern "C" {

DISCORA_API int StartKeepingTrackOfFiles(int32_t maximum) {
    return startTrackingNames(maximum > 0 ? std::size_t(maximum) : 0) ? 1 : 0;
}

DISCORA_API int AddToBeBurned(const char* name) { return name && trackName(name) ? 1 : 0; }

// Records the name just when it was long enough to be shortened. The caller's buffer needs room
// for DISCORA_NAME_SIZE bytes, terminator included.
DISCORA_API int CheckAndGetModifiedFileName(const char* path, char* out) {
    if (!path || !*path || !out) return 0;
    const std::string name = nameOfPath(path);
    std::string discName = discNameFor(name);
    if (name.size() >= kLongNameLength && !trackName(discName)) {
        showError(kInsufficientMemoryText);
        return 0;
    }
    discName.resize(std::min(discName.size(), std::size_t(DISCORA_NAME_SIZE - 1)));
    std::memcpy(out, discName.c_str(), discName.size() + 1);
    return 1;
}

DISCORA_API void StopKeepingTrackOfFiles(void) { stopTrackingNames(); }

}  // extern "C"
