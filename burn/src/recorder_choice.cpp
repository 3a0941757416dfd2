/*
 * Keeps the caller's choice of recorder, lists the recorders through a handle, and turns the
 * choice into a recorder object. The choice is stored as two strings and matched against a fresh
 * list each time a recorder is taken, so one that has gone falls back to the first in the list. An
 * enumeration has its own list and does not affect the choice.
 */
#include "burn/src/recorder_choice.h"

#include "discora/discora.h"

#include <cstring>
#include <mutex>
#include <new>
#include <strings.h>
#include <vector>

namespace lyrovia::discora {
namespace {

std::mutex g_lock;
std::string g_product;
std::string g_path;

// Cuts long text to fit and terminates it; the buffer must have room for up to DISCORA_NAME_SIZE
// bytes.
void copyOut(char* out, const std::string& text) {
    const std::size_t n = std::min(text.size(), std::size_t(DISCORA_NAME_SIZE - 1));
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

}  // namespace

std::unique_ptr<disc::Recorder> takeChosenRecorder(int& code) {
    disc::Backend& backend = disc::backend();
    if (!disc::backendError().empty()) {
        code = DISCORA_NO_DISC_MASTER;
        return nullptr;
    }
    const auto recorders = backend.recorders();
    if (recorders.empty()) {
        code = DISCORA_NO_RECORDER;
        return nullptr;
    }
    // Copied under the lock and used outside it, so setting a new choice need not wait while a
    // recorder is being opened.
    std::string product, path;
    {
        std::lock_guard hold(g_lock);
        product = g_product;
        path = g_path;
    }
    // Points into the local list, which must stay unchanged until openRecorder returns. Product
    // and path must both match, so two drives of the same model are told apart by path.
    const disc::RecorderInfo* chosen = &recorders.front();
    if (!product.empty() && !path.empty())
        for (const auto& r : recorders)
            if (::strcasecmp(r.product.c_str(), product.c_str()) == 0 &&
                ::strcasecmp(r.path.c_str(), path.c_str()) == 0) {
                chosen = &r;
                break;
            }
    std::string error;
    auto recorder = backend.openRecorder(*chosen, error);
    if (!recorder) code = DISCORA_RECORDER_NOT_ACTIVE;
    return recorder;
}

}  // namespace lyrovia::discora

using namespace lyrovia;
using namespace lyrovia::discora;

// The list as it was at the start and the position of the next entry. Nothing locks it, so a
// handle should be used by one thread at a time.
struct DiscoraEnumeration {
    std::vector<disc::RecorderInfo> recorders;
    std::size_t next = 0;
};

extern "C" {

DISCORA_API int StartDeviceEnumerationXP(DiscoraEnumHandle* handle) {
    if (!handle) return DISCORA_RECORDER_NOT_ACTIVE;
    *handle = nullptr;
    auto* e = new (std::nothrow) DiscoraEnumeration;
    if (!e) return DISCORA_NO_MEMORY_FOR_LIST;
    disc::Backend& backend = disc::backend();
    if (!disc::backendError().empty()) {
        delete e;
        return DISCORA_ACTIVE_RECORDER_UNREADABLE;
    }
    e->recorders = backend.recorders();
    *handle = e;
    return DISCORA_OK;
}

// The end of the list is reported as DISCORA_ACTIVE_RECORDER_UNREADABLE. Arguments are checked
// before the position moves, so a call with a null buffer skips no recorder.
DISCORA_API int GetNextDeviceInfoXP(DiscoraEnumHandle handle, char* vendor, char* product, char* path) {
    if (!handle || !vendor || !product || !path) return DISCORA_RECORDER_NOT_ACTIVE;
    if (handle->next >= handle->recorders.size()) return DISCORA_ACTIVE_RECORDER_UNREADABLE;
    const auto& r = handle->recorders[handle->next++];
    copyOut(vendor, r.vendor);
    copyOut(product, r.product);
    copyOut(path, r.path);
    return DISCORA_OK;
}

// The handle is freed here and must not be used or ended again.
DISCORA_API int EndDeviceEnumerationXP(DiscoraEnumHandle handle) {
    if (!handle) return DISCORA_RECORDER_NOT_ACTIVE;
    delete handle;
    return DISCORA_OK;
}

// The names are not compared with the recorders present until one is taken. An empty product or
// path brings back the default, the first recorder.
DISCORA_API int SetActiveDiskRecorderXP(const char* product, const char* path) {
    if (!product || !path) return DISCORA_RECORDER_NOT_ACTIVE;
    std::lock_guard hold(g_lock);
    g_product = std::string(product).substr(0, DISCORA_NAME_SIZE - 1);
    g_path = std::string(path).substr(0, DISCORA_NAME_SIZE - 1);
    return DISCORA_OK;
}

}  // extern "C"
