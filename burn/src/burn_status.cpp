/*
 * Holds what the burn thread shares with its callers: one status record and one stop flag for the
 * whole process. The burn stores single fields and GetCDBurningStatusXP copies them out, taking
 * the percent from the decoder while an MP3 is being decoded. The flag stays set until clearAbort,
 * so each new run has to clear it first.
 */
#include "burn/src/burn_status.h"

#include "burn/src/mp3_decoder_library.h"

#include <algorithm>
#include <cstring>

namespace lyrovia::discora {
namespace {

std::atomic<bool> g_abort{false};

}  // namespace

// Keeps at most 259 bytes and the closing zero. The lock stops copyTo from reading a half-written
// name.
void StatusRecord::setName(const std::string& name) {
    std::lock_guard hold(nameLock_);
    const std::size_t n = std::min(name.size(), sizeof name_ - 1);
    std::memcpy(name_, name.data(), n);
    name_[n] = '\0';
}

void StatusRecord::copyTo(BurnStatus& out) {
    out.State = state.load(std::memory_order_relaxed);
    out.CurrentItem = currentItem.load(std::memory_order_relaxed);
    out.ItemCount = itemCount.load(std::memory_order_relaxed);
    out.DoneUnits = doneUnits.load(std::memory_order_relaxed);
    out.TotalUnits = totalUnits.load(std::memory_order_relaxed);
    out.ErrorCode = errorCode.load(std::memory_order_relaxed);
    out.SubPercent = subPercent.load(std::memory_order_relaxed);
    std::lock_guard hold(nameLock_);
    std::memcpy(out.CurrentName, name_, sizeof name_);
}

// Failures end in BURN_STATE_FINISHED too, so only ErrorCode tells them from success.
int StatusRecord::finish(int code) {
    errorCode.store(code, std::memory_order_relaxed);
    state.store(code == DISCORA_ABORTED ? BURN_STATE_ABORTED : BURN_STATE_FINISHED,
                std::memory_order_relaxed);
    return code;
}

StatusRecord& status() {
    static StatusRecord record;
    return record;
}

bool aborted() { return g_abort.load(std::memory_order_acquire); }
void clearAbort() { g_abort.store(false, std::memory_order_release); }
void requestAbort() { g_abort.store(true, std::memory_order_release); }

}  // namespace lyrovia::discora

using namespace lyrovia::discora;

extern "C" {

DISCORA_API void GetCDBurningStatusXP(BurnStatus* out) {
    if (!out) return;
    // The decoder reports its own progress; read it while it decodes.
    if (status().state.load(std::memory_order_relaxed) == BURN_STATE_DECODING_MP3)
        if (const int percent = decoderPercent(); percent >= 0)
            status().subPercent.store(percent, std::memory_order_relaxed);
    status().copyTo(*out);
}

DISCORA_API void StopCDBurningXP(void) {
    // The flag is raised before the decoder is stopped, so addAudioTrack already sees the abort
    // when the decoding returns early.
    requestAbort();
    stopDecoding();
}

}  // extern "C"
