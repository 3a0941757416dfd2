/*
 * Loads the decoder library at run time and forwards calls to the four functions found in it. The
 * handle and the function table are set together and cleared together, so a non-null handle means
 * that the table is complete. Asking whether a file can be converted and decoding it read the
 * table without the lock, so they belong on the thread that loads and releases the library.
 */
#include "burn/src/mp3_decoder_library.h"

#include <dlfcn.h>

#include <mutex>

namespace lyrovia::discora {
namespace {

struct Entries {
    int (*isConversionPossible)(const char*) = nullptr;
    int (*convert)(const char*, const char*) = nullptr;
    int (*getStatus)() = nullptr;
    int (*stopConversion)() = nullptr;
};

// Held while the library is loaded or released and while another thread calls into it, so a stop from
// the caller's thread never meets a library being unloaded. The burn thread's own long call (the
// decoding) runs without it.
std::mutex g_lock;
void* g_library = nullptr;
Entries g_entries;

// Looks up which loaded file contains loadDecoder and keeps its folder with the final slash. If
// that fails, the empty result leaves dlopen a bare file name, which it looks for on the system's
// search path.
std::string ownFolder() {
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&loadDecoder), &info) == 0 || !info.dli_fname) return "";
    const std::string path = info.dli_fname;
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

template <typename F> F entry(void* library, const char* name) {
    return reinterpret_cast<F>(::dlsym(library, name));
}

}  // namespace

bool loadDecoder() {
    std::lock_guard hold(g_lock);
    // Loads are not counted: a second one changes nothing, and a single release undoes them all.
    if (g_library) return true;
    void* library = ::dlopen((ownFolder() + kDecoderLibraryFileName).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) return false;
    // Gathered in a local first, so a library lacking a function is closed again without touching
    // the shared table.
    Entries e;
    e.isConversionPossible = entry<decltype(e.isConversionPossible)>(library, "IsConversionPossible");
    e.convert = entry<decltype(e.convert)>(library, "ConvertMP3FileIntoWave");
    e.getStatus = entry<decltype(e.getStatus)>(library, "GetStatus");
    e.stopConversion = entry<decltype(e.stopConversion)>(library, "StopConversion");
    if (!e.isConversionPossible || !e.convert || !e.getStatus || !e.stopConversion) {
        ::dlclose(library);
        return false;
    }
    g_library = library;
    g_entries = e;
    return true;
}

void releaseDecoder() {
    std::lock_guard hold(g_lock);
    if (g_library) ::dlclose(g_library);
    g_library = nullptr;
    // Cleared under the same lock as the unloading, so a later percent or stop call finds null
    // instead of an address in unloaded code.
    g_entries = {};
}

bool decoderLoaded() {
    std::lock_guard hold(g_lock);
    return g_library != nullptr;
}

bool decoderCanConvert(const std::string& mp3) {
    return g_entries.isConversionPossible && g_entries.isConversionPossible(mp3.c_str()) != 0;
}

int decodeToWave(const std::string& mp3, const std::string& wave) {
    // Holding the lock here would make decoderPercent and stopDecoding wait until the decoding was
    // over.
    return g_entries.convert ? g_entries.convert(mp3.c_str(), wave.c_str()) : -1;
}

int decoderPercent() {
    std::lock_guard hold(g_lock);
    return g_entries.getStatus ? g_entries.getStatus() : -1;
}

void stopDecoding() {
    std::lock_guard hold(g_lock);
    if (g_entries.stopConversion) g_entries.stopConversion();
}

}  // namespace lyrovia::discora
