#include "engine/src/dmo_buffer_effect.h"

#include "platform/com/create_instance.h"
#include "platform/com/media_type.h"
#include "platform/core/wave_format.h"
#include "platform/messages/trace.h"

#include <algorithm>
#include <chrono>
#include <cstring>

using namespace lyrovia;

namespace {
// About six seconds of CD audio: far more than the writer ever lags behind in real time.
constexpr std::size_t kRingTarget = 1u << 20;
constexpr std::size_t kChunkBytes = 16384;
constexpr auto kRenderPause = std::chrono::milliseconds(1);
}  // namespace

std::shared_ptr<DmoBufferEffect> DmoBufferEffect::create(const com::Guid& clsid,
                                                         const audio::PcmFormat& format) {
    com::ComPtr<com::IMediaObject> object;
    if (com::failed(com::createInstance(clsid, com::IID_IMediaObject, object.putVoid()))) return nullptr;
    const com::MediaType type =
        com::audioMediaType(makePcmFormat(format.sampleRate, format.channels, format.bitsPerSample));
    if (com::failed(object->SetInputType(0, &type, 0)) || com::failed(object->SetOutputType(0, &type, 0)) ||
        com::failed(object->AllocateStreamingResources()))
        return nullptr;
    com::ComPtr<com::IMediaObjectInPlace> inPlace;
    if (com::failed(object->QueryInterface(com::IID_IMediaObjectInPlace, inPlace.putVoid()))) return nullptr;
    return wrap(std::move(inPlace), format.bytesPerFrame());
}

std::shared_ptr<DmoBufferEffect> DmoBufferEffect::wrap(com::ComPtr<com::IMediaObjectInPlace> object,
                                                       std::uint32_t frameBytes,
                                                       std::chrono::milliseconds patience) {
    return std::shared_ptr<DmoBufferEffect>(new DmoBufferEffect(std::move(object), frameBytes, patience));
}

DmoBufferEffect::DmoBufferEffect(com::ComPtr<com::IMediaObjectInPlace> object, std::uint32_t frameBytes,
                                 std::chrono::milliseconds patience)
    : object_(std::move(object)), frameBytes_(std::max<std::uint32_t>(frameBytes, 1)), patience_(patience),
      ring_(kRingTarget / frameBytes_ * frameBytes_), chunk_(kChunkBytes / frameBytes_ * frameBytes_) {
    writer_ = std::thread([this] { writerLoop(); });
}

DmoBufferEffect::~DmoBufferEffect() { finish(); }

void DmoBufferEffect::segmentStarts(std::size_t frameInBlock) {
    if (started_) return;
    started_ = true;
    skipFrames_ = frameInBlock;
}

void DmoBufferEffect::segmentEnds(std::size_t frameInBlock) {
    // Only the end of the song that started here; an end is never reported before its start.
    if (!started_ || ended_) return;
    endFrame_ = frameInBlock;
}

void DmoBufferEffect::fail(std::size_t frames) {
    lostFrames_.fetch_add(frames, std::memory_order_relaxed);
    failed_.store(true, std::memory_order_release);
}

bool DmoBufferEffect::waitForRoom(std::size_t bytes) {
    auto room = [&] {
        return ring_.size() - (head_.load(std::memory_order_relaxed) - tail_.load(std::memory_order_acquire));
    };
    if (room() >= bytes) return true;
    if (bytes > ring_.size()) {
        fail(bytes / frameBytes_);
        return false;
    }
    // Neither a lock nor an allocation: the clock is read through the vDSO and the sleep is a plain
    // system call.
    const auto giveUp = std::chrono::steady_clock::now() + patience_;
    while (room() < bytes) {
        if (stop_.load(std::memory_order_acquire)) return false;  // the owner ends the capture here
        if (std::chrono::steady_clock::now() >= giveUp) {
            fail(bytes / frameBytes_);
            return false;
        }
        std::this_thread::sleep_for(kRenderPause);
    }
    return true;
}

void DmoBufferEffect::process(std::int16_t* samples, std::size_t frames) {
    if (!started_ || ended_ || stop_.load(std::memory_order_relaxed) ||
        failed_.load(std::memory_order_relaxed))
        return;
    const std::size_t skip = std::min(skipFrames_, frames);
    skipFrames_ = 0;
    // The song's last frame is the last one taken: what the synth renders after it is not the song's.
    const std::size_t until = std::max(skip, std::min(endFrame_, frames));
    if (endFrame_ != kNoEnd) ended_ = true;
    const std::size_t bytes = (until - skip) * frameBytes_;
    if (bytes == 0 || !waitForRoom(bytes)) return;
    const std::uint64_t head = head_.load(std::memory_order_relaxed);
    const auto* from = reinterpret_cast<const std::uint8_t*>(samples) + skip * frameBytes_;
    const std::size_t at = head % ring_.size();
    const std::size_t first = std::min(bytes, ring_.size() - at);
    std::memcpy(ring_.data() + at, from, first);
    std::memcpy(ring_.data(), from + first, bytes - first);
    head_.store(head + bytes, std::memory_order_release);
    // Wakes the writer: a futex wake, neither a lock nor an allocation.
    queued_.fetch_add(1, std::memory_order_release);
    queued_.notify_one();
}

bool DmoBufferEffect::handOver() {
    bool any = false;
    for (;;) {
        const std::uint64_t tail = tail_.load(std::memory_order_relaxed);
        const std::uint64_t head = head_.load(std::memory_order_acquire);
        if (head == tail) return any;
        const std::size_t n = std::size_t(std::min<std::uint64_t>(head - tail, chunk_.size()));
        const std::size_t at = tail % ring_.size();
        const std::size_t first = std::min(n, ring_.size() - at);
        std::memcpy(chunk_.data(), ring_.data() + at, first);
        std::memcpy(chunk_.data() + first, ring_.data(), n - first);
        tail_.store(tail + n, std::memory_order_release);
        // Anything but S_OK: the object did not keep the block (a capture effect whose file cannot be
        // created or written).
        if (!failed() && object_->Process(static_cast<std::uint32_t>(n), chunk_.data(), 0,
                                          com::DMO_INPLACE_NORMAL) != com::S_OK)
            fail(n / frameBytes_);
        any = true;
    }
}

void DmoBufferEffect::writerLoop() {
    // Sleeps until the render thread queues a block (or the owner stops it), not on a clock.
    while (!stop_.load(std::memory_order_acquire)) {
        const std::uint32_t seen = queued_.load(std::memory_order_acquire);
        if (!handOver() && !stop_.load(std::memory_order_acquire))
            queued_.wait(seen, std::memory_order_acquire);
    }
    handOver();
}

void DmoBufferEffect::drain() {
    while (!finished_ && tail_.load(std::memory_order_acquire) != head_.load(std::memory_order_acquire))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

com::HResult DmoBufferEffect::queryInterface(const com::Guid& iid, void** object) {
    if (!object_) return com::E_UNEXPECTED;
    return object_->QueryInterface(iid, object);
}

void DmoBufferEffect::finish() {
    if (finished_) return;
    finished_ = true;
    stop_.store(true, std::memory_order_release);
    queued_.fetch_add(1, std::memory_order_release);
    queued_.notify_one();
    if (writer_.joinable()) writer_.join();
    // Freeing the streaming resources completes what the object writes even if someone else still holds
    // a reference to it.
    com::ComPtr<com::IMediaObject> object;
    if (com::succeeded(object_->QueryInterface(com::IID_IMediaObject, object.putVoid())))
        object->FreeStreamingResources();
    object.reset();
    object_.reset();
    if (const std::uint64_t lost = lostFrames())
        messages::tracef("Capture effect: %llu frames lost, the capture failed",
                         static_cast<unsigned long long>(lost));
}
