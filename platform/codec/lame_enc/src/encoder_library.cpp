/*
 * Loads the LAME encoder library on first use and hands out a table of its functions. The first
 * successful call fills the shared table under a lock, and later calls return the same pointer. A
 * failed call leaves the table unset and describes the reason in error, so the next call tries
 * again.
 */
#include "encoder_library.h"

#include <dlfcn.h>

#include <cstdlib>
#include <mutex>

namespace lyrovia::lame {
namespace {

constexpr const char* kDefaultLibrary = "libmp3lame.so.0";

std::mutex g_lock;
EncoderEntries g_entries{};
bool g_loaded = false;

// F is deduced from the table's field, so each symbol is cast to the type of the entry it fills.
// Only the first missing name is kept for the error text.
template <typename F> bool bind(void* library, const char* name, F& entry, std::string& missing) {
    entry = reinterpret_cast<F>(::dlsym(library, name));
    if (!entry && missing.empty()) missing = name;
    return entry != nullptr;
}

}  // namespace

const EncoderEntries* encoderEntries(std::string& error) {
    // Held during the whole load, so threads arriving together wait for one load instead of each
    // starting their own.
    std::lock_guard hold(g_lock);
    if (g_loaded) return &g_entries;
    const char* chosen = std::getenv("LYROVIA_LAME_LIBRARY");
    // A variable that is set but empty counts as unset.
    const std::string name = chosen && *chosen ? chosen : kDefaultLibrary;
    // RTLD_NOW resolves the library's undefined functions here, so an unusable one fails now and
    // not in the middle of encoding. RTLD_LOCAL keeps its symbols out of later lookups by other
    // libraries.
    void* library = ::dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* why = ::dlerror();
        error = "the LAME encoder library " + name + " cannot be loaded: " + (why ? why : "unknown error");
        return nullptr;
    }
    // Filled locally and copied only when complete, so a library lacking a function never leaves
    // half a table in g_entries.
    EncoderEntries e{};
    std::string missing;
    bind(library, "lame_init", e.init, missing);
    bind(library, "lame_close", e.close, missing);
    bind(library, "lame_set_in_samplerate", e.setInSampleRate, missing);
    bind(library, "lame_set_out_samplerate", e.setOutSampleRate, missing);
    bind(library, "lame_set_num_channels", e.setChannels, missing);
    bind(library, "lame_set_mode", e.setMode, missing);
    bind(library, "lame_set_brate", e.setBitRate, missing);
    bind(library, "lame_get_brate", e.getBitRate, missing);
    bind(library, "lame_set_quality", e.setQuality, missing);
    bind(library, "lame_set_VBR", e.setVbr, missing);
    bind(library, "lame_set_VBR_q", e.setVbrQuality, missing);
    bind(library, "lame_set_VBR_max_bitrate_kbps", e.setVbrMaxBitRate, missing);
    bind(library, "lame_set_VBR_min_bitrate_kbps", e.setVbrMinBitRate, missing);
    bind(library, "lame_set_copyright", e.setCopyright, missing);
    bind(library, "lame_set_original", e.setOriginal, missing);
    bind(library, "lame_set_error_protection", e.setCrc, missing);
    bind(library, "lame_set_extension", e.setPrivate, missing);
    bind(library, "lame_set_emphasis", e.setEmphasis, missing);
    bind(library, "lame_set_strict_ISO", e.setStrictIso, missing);
    bind(library, "lame_set_disable_reservoir", e.setNoReservoir, missing);
    bind(library, "lame_set_bWriteVbrTag", e.setWriteTag, missing);
    bind(library, "lame_set_write_id3tag_automatic", e.setAutomaticId3, missing);
    bind(library, "lame_init_params", e.initParams, missing);
    bind(library, "lame_get_framesize", e.frameSize, missing);
    bind(library, "lame_encode_buffer", e.encode, missing);
    bind(library, "lame_encode_buffer_interleaved", e.encodeInterleaved, missing);
    bind(library, "lame_encode_flush", e.flush, missing);
    bind(library, "lame_get_lametag_frame", e.tagFrame, missing);
    bind(library, "get_lame_version", e.version, missing);
    if (!missing.empty()) {
        ::dlclose(library);
        error = "the LAME encoder library " + name + " lacks " + missing;
        return nullptr;
    }
    g_entries = e;
    g_loaded = true;  // stays loaded for the process's life: streams hold its entries
    return &g_entries;
}

}  // namespace lyrovia::lame
