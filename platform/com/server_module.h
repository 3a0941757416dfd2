// The life-time count of one component server library: its living objects plus its outstanding
// LockServer calls. The library may be unloaded only while the count is zero.
#pragma once

#include <atomic>

namespace lyrovia::com {

class ServerModule {
public:
    void lock() { count_.fetch_add(1, std::memory_order_relaxed); }
    void unlock() { count_.fetch_sub(1, std::memory_order_acq_rel); }
    bool canUnload() const { return count_.load(std::memory_order_acquire) == 0; }
    long count() const { return count_.load(std::memory_order_acquire); }

private:
    std::atomic<long> count_{0};
};

}  // namespace lyrovia::com
