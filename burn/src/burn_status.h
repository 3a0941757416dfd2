// The library's one status record and abort flag. The burn thread writes the fields one at a time; any
// thread copies them out (a copy may mix consecutive updates, as readers expect).
#pragma once

#include "discora/discora.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

namespace lyrovia::discora {

struct StatusRecord {
    std::atomic<std::int32_t> state{0}, currentItem{0}, itemCount{0}, doneUnits{0}, totalUnits{0},
        errorCode{0}, subPercent{0};

    void setName(const std::string& name);
    void copyTo(BurnStatus& out);
    // Ends a check or burn with code: state 5, or 6 for an abort. Gives code.
    int finish(int code);

private:
    std::mutex nameLock_;
    char name_[DISCORA_NAME_SIZE] = {};
};

StatusRecord& status();

// Cleared when a check or burn starts, set by StopCDBurningXP.
bool aborted();
void clearAbort();
void requestAbort();

}  // namespace lyrovia::discora
