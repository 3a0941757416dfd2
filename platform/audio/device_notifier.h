// Turns buffers finished on an audio thread into posted messages. The audio thread only pushes to a
// lock-free ring and bumps an atomic; a control thread of the device does the posting (which locks and
// may allocate), in the order the buffers finished.
#pragma once

#include "platform/audio/wave_header.h"
#include "platform/core/spsc_ring.h"
#include "platform/messages/messages.h"

#include <atomic>
#include <cstdint>
#include <thread>

namespace lyrovia::audio {

constexpr std::size_t kMaxQueuedBuffers = 256;

class DeviceNotifier {
public:
    DeviceNotifier(messages::Handle target, std::uint32_t message, std::uintptr_t deviceId);
    ~DeviceNotifier();  // posts what is still pending, then stops the thread
    DeviceNotifier(const DeviceNotifier&) = delete;
    DeviceNotifier& operator=(const DeviceNotifier&) = delete;

    // Marks the buffer done (the caller owns it again from here) and queues its message. The one producer
    // at a time: the audio thread, or the control thread while the stream is stopped. Real-time safe. Never
    // fails while at most kMaxQueuedBuffers buffers are outstanding.
    void finished(WaveHeader* header);
    // Blocks until every finished buffer has been posted. Control thread.
    void waitIdle() const;

private:
    void run();
    void drain();

    messages::Handle target_;
    std::uint32_t message_;
    std::uintptr_t deviceId_;
    SpscRing<WaveHeader*> ring_{kMaxQueuedBuffers};
    std::atomic<std::uint32_t> signal_{0};
    std::atomic<std::uint64_t> produced_{0};
    std::atomic<std::uint64_t> posted_{0};
    std::atomic<bool> quit_{false};
    std::thread thread_;
};

// Blocks until every open wave device has posted all its finished buffers: lets tests that step the
// virtual clock see the device's messages before they step again. Control thread.
void waitForDeviceMessages();

namespace detail {
void registerNotifier(const DeviceNotifier* notifier);
void unregisterNotifier(const DeviceNotifier* notifier);
}  // namespace detail

}  // namespace lyrovia::audio
