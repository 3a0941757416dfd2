/*
 * Locates the stream library beside the module that holds this code, opens it and resolves its
 * entry points into one process-wide table. Each load fills a local table, has the library confirm
 * that its encoder is usable, and publishes the table only then, so callers get either a full
 * table or null. The mutex covers the whole sequence, so concurrent first calls wait for a single
 * load.
 */
#include "platform/codec/lame_library.h"

#include <dlfcn.h>

#include <mutex>

namespace lyrovia::codec {
namespace {

std::mutex g_lock;
LameStreamEntries g_entries{};
bool g_loaded = false;

// The address of a function in this module lets dladdr report the file it was loaded from. The
// last slash is kept, so /a/b/x.so gives /a/b/; without a slash the result is empty and dlopen
// searches for the bare file name.
std::string ownFolder() {
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&lameStreamEntries), &info) == 0 || !info.dli_fname) return "";
    const std::string path = info.dli_fname;
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

}  // namespace

const LameStreamEntries* lameStreamEntries(std::string* error) {
    std::lock_guard hold(g_lock);
    if (g_loaded) return &g_entries;
    const std::string path = ownFolder() + kLameLibraryFileName;
    void* library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    auto failed = [&](const std::string& why) -> const LameStreamEntries* {
        if (error) *error = why;
        if (library) ::dlclose(library);
        return nullptr;
    };
    if (!library) {
        const char* why = ::dlerror();
        return failed("cannot load " + path + ": " + (why ? why : "unknown error"));
    }
    auto check = reinterpret_cast<decltype(&::beCheckEncoder)>(::dlsym(library, "beCheckEncoder"));
    LameStreamEntries e{};
    e.initStream = reinterpret_cast<decltype(e.initStream)>(::dlsym(library, "beInitStream"));
    e.encodeChunk = reinterpret_cast<decltype(e.encodeChunk)>(::dlsym(library, "beEncodeChunk"));
    e.deinitStream = reinterpret_cast<decltype(e.deinitStream)>(::dlsym(library, "beDeinitStream"));
    e.infoTag = reinterpret_cast<decltype(e.infoTag)>(::dlsym(library, "beGetInfoTag"));
    e.closeStream = reinterpret_cast<decltype(e.closeStream)>(::dlsym(library, "beCloseStream"));
    if (!check || !e.initStream || !e.encodeChunk || !e.deinitStream || !e.infoTag || !e.closeStream)
        return failed(path + " lacks the LAME stream entries");
    char why[512] = {};
    if (check(why, sizeof why) != BE_ERR_SUCCESSFUL) return failed(why);
    // From here on the library stays open, because closing it would leave the published pointers
    // dangling.
    g_entries = e;
    g_loaded = true;
    return &g_entries;
}

}  // namespace lyrovia::codec
