// A fixed-capacity single-producer single-consumer ring of plain values: how the control side and an
// audio or render thread hand events and buffers to each other. Push, pop, peek and drop never lock or
// allocate; the storage is allocated once, when the ring is made (on the control side).
#pragma once

#include <atomic>
#include <cassert>
#include <cstddef>
#include <memory>

namespace lyrovia {

template <typename T> class SpscRing {
public:
    explicit SpscRing(std::size_t capacityPow2) : mask_(capacityPow2 - 1), slots_(new T[capacityPow2]()) {
        assert(capacityPow2 > 0 && (capacityPow2 & mask_) == 0);
    }

    // Producer side. False when full.
    bool push(const T& value) {
        const std::size_t head = head_.load(std::memory_order_relaxed);
        if (head - tail_.load(std::memory_order_acquire) > mask_) return false;
        slots_[head & mask_] = value;
        head_.store(head + 1, std::memory_order_release);
        return true;
    }
    std::size_t freeSlots() const {
        return mask_ + 1 - (head_.load(std::memory_order_relaxed) - tail_.load(std::memory_order_acquire));
    }

    // Consumer side. False when empty.
    bool peek(T& out) const {
        const std::size_t tail = tail_.load(std::memory_order_relaxed);
        if (tail == head_.load(std::memory_order_acquire)) return false;
        out = slots_[tail & mask_];
        return true;
    }
    // Removes the value peek gave.
    void drop() { tail_.store(tail_.load(std::memory_order_relaxed) + 1, std::memory_order_release); }
    bool pop(T& out) {
        if (!peek(out)) return false;
        drop();
        return true;
    }

    bool empty() const {
        return head_.load(std::memory_order_acquire) == tail_.load(std::memory_order_acquire);
    }

private:
    const std::size_t mask_;
    std::unique_ptr<T[]> slots_;
    alignas(64) std::atomic<std::size_t> head_{0};
    alignas(64) std::atomic<std::size_t> tail_{0};
};

}  // namespace lyrovia
