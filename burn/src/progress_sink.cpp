/*
 * Passes the recorder's callbacks on to the shared status record and answers its cancel question
 * from the abort flag. The stores are relaxed and separate, so a polling thread may briefly see a
 * new count beside an old total.
 */
#include "burn/src/progress_sink.h"

#include "burn/src/burn_status.h"

namespace lyrovia::discora {

bool ProgressSink::queryCancel() { return aborted(); }

void ProgressSink::addProgress(int done, int total) {
    status().doneUnits.store(done, std::memory_order_relaxed);
    status().totalUnits.store(total, std::memory_order_relaxed);
}

void ProgressSink::blockProgress(int done, int total) {
    status().state.store(BURN_STATE_WRITING, std::memory_order_relaxed);
    addProgress(done, total);
}

void ProgressSink::trackProgress(int track, int tracks) {
    status().state.store(BURN_STATE_WRITING, std::memory_order_relaxed);
    status().currentItem.store(track, std::memory_order_relaxed);
    status().itemCount.store(tracks, std::memory_order_relaxed);
}

void ProgressSink::preparingBurn(int) {
    status().state.store(BURN_STATE_PREPARING_WRITE, std::memory_order_relaxed);
}

// StartCDBurningXP reads this state after a failed audio recording to tell a failure in closing
// from one in writing.
void ProgressSink::closingDisc(int) {
    status().state.store(BURN_STATE_CLOSING_DISC, std::memory_order_relaxed);
}

}  // namespace lyrovia::discora
