// A media object created by class id, run as an in-place effect of a sound buffer.
//
// The render thread only copies each block into a ring allocated up front; a writer thread of the effect
// hands the blocks to the object. That keeps the render thread free of the object's locks, allocations
// and file I/O (a capture effect opens its file with the first audio). finish() drains what is queued and
// releases the object, so whatever the object writes is complete when it returns.
#pragma once

#include "platform/com/media_object.h"
#include "platform/music/buffer_effect.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class DmoBufferEffect : public lyrovia::music::BufferEffect {
public:
    // Creates the object of clsid (registered under our ClassesRoot) with the buffer's format as its
    // input and output type. Null when the class cannot be created or refuses the format. Control thread.
    static std::shared_ptr<DmoBufferEffect> create(const lyrovia::com::Guid& clsid,
                                                   const lyrovia::audio::PcmFormat& format);
    ~DmoBufferEffect() override;
    DmoBufferEffect(const DmoBufferEffect&) = delete;
    DmoBufferEffect& operator=(const DmoBufferEffect&) = delete;

    // Render thread: queues a copy; the block is passed on unchanged. A block that finds the ring full is
    // counted as lost, never waited for.
    void process(std::int16_t* samples, std::size_t frames) override;

    // Another interface of the object (for example its parameters). Control thread.
    lyrovia::com::HResult queryInterface(const lyrovia::com::Guid& iid, void** object);
    // Hands every queued block to the object, stops the writer and releases the object. Idempotent;
    // control thread; blocks on the object's file I/O.
    void finish();
    // Waits until the writer has handed over everything queued so far (offline rendering uses it to keep
    // the ring from overflowing). Control thread.
    void drain();
    std::uint64_t lostFrames() const { return lostFrames_.load(std::memory_order_relaxed); }

private:
    DmoBufferEffect(lyrovia::com::ComPtr<lyrovia::com::IMediaObjectInPlace> object, std::uint32_t frameBytes);
    void writerLoop();
    bool handOver();  // one pass over the queued bytes; true when it passed any

    lyrovia::com::ComPtr<lyrovia::com::IMediaObjectInPlace> object_;
    const std::uint32_t frameBytes_;
    std::vector<std::uint8_t> ring_;
    std::vector<std::uint8_t> chunk_;     // the writer's copy, handed to the object in place
    std::atomic<std::uint64_t> head_{0};  // bytes queued by the render thread
    std::atomic<std::uint64_t> tail_{0};  // bytes handed over by the writer
    std::atomic<std::uint64_t> lostFrames_{0};
    std::atomic<bool> stop_{false};
    std::thread writer_;
    bool finished_ = false;
};
