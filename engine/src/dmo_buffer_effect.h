// A media object created by class id, run as an in-place effect of a sound buffer.
//
// The render thread only copies each block into a ring allocated up front; a writer thread of the effect
// hands the blocks to the object. That keeps the render thread free of the object's locks, allocations
// and file I/O (a capture effect opens its file with the first audio). finish() drains what is queued and
// releases the object, so whatever the object writes is complete when it returns.
//
// The effect exists for capture, which plays silently and must lose nothing: what the object is handed
// starts with the first tick of the song that plays after the effect was inserted and ends with that
// song's last frame, whenever its owner takes the effect out after the end, and when the ring is
// full the render thread waits for the writer (spinning on the ring's counters and sleeping, never on a
// lock) rather than drop audio. Nobody hears that wait, and live playback, which has no such effect in
// its buffer, never waits. A writer that stays behind longer than the patience, or an object that does
// not take a block, fails the effect: it takes nothing more, and failed() tells its owner.
#pragma once

#include "platform/com/media_object.h"
#include "platform/music/buffer_effect.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class DmoBufferEffect : public lyrovia::music::BufferEffect {
public:
    static constexpr std::chrono::milliseconds kWriterPatience{10000};

    // Creates the object of clsid (registered under our ClassesRoot) with the buffer's format as its
    // input and output type. Null when the class cannot be created or refuses the format. Control thread.
    static std::shared_ptr<DmoBufferEffect> create(const lyrovia::com::Guid& clsid,
                                                   const lyrovia::audio::PcmFormat& format);
    // Runs an object that is ready to process blocks of `frameBytes`-byte frames. Control thread.
    static std::shared_ptr<DmoBufferEffect>
    wrap(lyrovia::com::ComPtr<lyrovia::com::IMediaObjectInPlace> object, std::uint32_t frameBytes,
         std::chrono::milliseconds patience = kWriterPatience);
    ~DmoBufferEffect() override;
    DmoBufferEffect(const DmoBufferEffect&) = delete;
    DmoBufferEffect& operator=(const DmoBufferEffect&) = delete;

    // Render thread: queues a copy of what lies between the song's first tick and its end, waiting for
    // room when the writer is behind; the block is passed on unchanged.
    void process(std::int16_t* samples, std::size_t frames) override;
    void segmentStarts(std::size_t frameInBlock) override;
    void segmentEnds(std::size_t frameInBlock) override;

    // Another interface of the object (for example its parameters). Control thread.
    lyrovia::com::HResult queryInterface(const lyrovia::com::Guid& iid, void** object);
    // Hands every queued block to the object, stops the writer and releases the object. Idempotent;
    // control thread; blocks on the object's file I/O.
    void finish();
    // Waits until the writer has handed over everything queued so far. Control thread.
    void drain();
    // Audio was lost: the writer fell behind beyond the patience or the object refused a block. Any
    // thread.
    bool failed() const { return failed_.load(std::memory_order_acquire); }
    std::uint64_t lostFrames() const { return lostFrames_.load(std::memory_order_relaxed); }

private:
    DmoBufferEffect(lyrovia::com::ComPtr<lyrovia::com::IMediaObjectInPlace> object, std::uint32_t frameBytes,
                    std::chrono::milliseconds patience);
    void writerLoop();
    bool handOver();  // one pass over the queued bytes; true when it passed any
    bool waitForRoom(std::size_t bytes);
    void fail(std::size_t frames);

    lyrovia::com::ComPtr<lyrovia::com::IMediaObjectInPlace> object_;
    const std::uint32_t frameBytes_;
    const std::chrono::milliseconds patience_;
    std::vector<std::uint8_t> ring_;
    std::vector<std::uint8_t> chunk_;     // the writer's copy, handed to the object in place
    std::atomic<std::uint64_t> head_{0};  // bytes queued by the render thread
    std::atomic<std::uint64_t> tail_{0};  // bytes handed over by the writer
    std::atomic<std::uint64_t> lostFrames_{0};
    std::atomic<bool> failed_{false};
    std::atomic<bool> stop_{false};
    std::atomic<std::uint32_t> queued_{0};  // moves with every block queued and at the stop: wakes the writer
    // Render thread only: the song has started (from `skipFrames_` into the next block), and has ended
    // (at `endFrame_` of the next block, then for good).
    static constexpr std::size_t kNoEnd = SIZE_MAX;
    bool started_ = false;
    bool ended_ = false;
    std::size_t skipFrames_ = 0;
    std::size_t endFrame_ = kNoEnd;
    std::thread writer_;
    bool finished_ = false;
};
