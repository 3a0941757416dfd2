/*
 * Posts finished wave buffers as messages from a separate thread. finished() pushes a buffer to
 * the ring and bumps signal_, which wakes run(); drain() then marks the buffer done and posts it.
 * waitIdle() compares produced_ with posted_, and a registry of live notifiers lets
 * waitForDeviceMessages() wait for them all.
 */
#include "platform/audio/device_notifier.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <vector>

namespace lyrovia::audio {

namespace {
struct NotifierRegistry {
    std::mutex mutex;
    std::vector<const DeviceNotifier*> live;
};
NotifierRegistry& registry() {
    static auto* r = new NotifierRegistry;  // outlives devices closed during exit
    return *r;
}
}  // namespace

namespace detail {
void registerNotifier(const DeviceNotifier* n) {
    std::lock_guard lock(registry().mutex);
    registry().live.push_back(n);
}
void unregisterNotifier(const DeviceNotifier* n) {
    std::lock_guard lock(registry().mutex);
    auto& v = registry().live;
    v.erase(std::remove(v.begin(), v.end(), n), v.end());
}
}  // namespace detail

DeviceNotifier::DeviceNotifier(messages::Handle target, std::uint32_t message, std::uintptr_t deviceId)
    : target_(target), message_(message), deviceId_(deviceId) {
    thread_ = std::thread([this] { run(); });
    detail::registerNotifier(this);
}

DeviceNotifier::~DeviceNotifier() {
    // Comes first: waitForDeviceMessages holds the registry lock while it waits, so this blocks
    // until it no longer uses the object.
    detail::unregisterNotifier(this);
    quit_.store(true, std::memory_order_release);
    signal_.fetch_add(1, std::memory_order_release);
    signal_.notify_one();
    thread_.join();
    // Takes buffers pushed after the thread's last drain; with the thread joined, the ring still
    // has a single consumer.
    drain();
}

void DeviceNotifier::finished(WaveHeader* header) {
    ring_.push(header);
    produced_.fetch_add(1, std::memory_order_release);
    signal_.fetch_add(1, std::memory_order_release);
    signal_.notify_one();
}

void DeviceNotifier::waitIdle() const {
    while (posted_.load(std::memory_order_acquire) != produced_.load(std::memory_order_acquire))
        std::this_thread::sleep_for(std::chrono::microseconds(100));
}

void DeviceNotifier::drain() {
    WaveHeader* header = nullptr;
    while (ring_.pop(header)) {
        std::uint32_t f = header->flags.load(std::memory_order_relaxed);
        // The flags change before the post, so whoever handles the message finds the buffer
        // already done.
        header->flags.store((f & ~std::uint32_t(WHDR_INQUEUE)) | WHDR_DONE, std::memory_order_release);
        messages::postMessage(target_, message_, deviceId_, reinterpret_cast<messages::LParam>(header));
        posted_.fetch_add(1, std::memory_order_release);
    }
}

void DeviceNotifier::run() {
    for (;;) {
        // Read before draining: a buffer pushed after the drain changes signal_, so wait() returns
        // at once and no wake-up is lost.
        const std::uint32_t seen = signal_.load(std::memory_order_acquire);
        drain();
        if (quit_.load(std::memory_order_acquire)) return;
        signal_.wait(seen, std::memory_order_acquire);
    }
}

void waitForDeviceMessages() {
    std::lock_guard lock(registry().mutex);
    for (const DeviceNotifier* n : registry().live)
        n->waitIdle();
}

}  // namespace lyrovia::audio
