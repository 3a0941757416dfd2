// A single-producer single-consumer ring of plain values: the only path from the control side to the
// render thread. Push and pop never lock or allocate; the storage is allocated once, up front.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>

namespace lyrovia::music {

template <typename T> class SpscRing {
public:
    explicit SpscRing(std::size_t capacityPow2) : mask_(capacityPow2 - 1), slots_(new T[capacityPow2]) {}

    // Producer side.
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

    // Consumer side.
    bool peek(T& out) const {
        const std::size_t tail = tail_.load(std::memory_order_relaxed);
        if (tail == head_.load(std::memory_order_acquire)) return false;
        out = slots_[tail & mask_];
        return true;
    }
    void drop() { tail_.store(tail_.load(std::memory_order_relaxed) + 1, std::memory_order_release); }

private:
    const std::size_t mask_;
    std::unique_ptr<T[]> slots_;
    alignas(64) std::atomic<std::size_t> head_{0};
    alignas(64) std::atomic<std::size_t> tail_{0};
};

}  // namespace lyrovia::music
