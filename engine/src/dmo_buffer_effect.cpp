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
constexpr auto kWriterPause = std::chrono::milliseconds(5);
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
    return std::shared_ptr<DmoBufferEffect>(new DmoBufferEffect(std::move(inPlace), format.bytesPerFrame()));
}

DmoBufferEffect::DmoBufferEffect(com::ComPtr<com::IMediaObjectInPlace> object, std::uint32_t frameBytes)
    : object_(std::move(object)), frameBytes_(std::max<std::uint32_t>(frameBytes, 1)),
      ring_(kRingTarget / frameBytes_ * frameBytes_), chunk_(kChunkBytes / frameBytes_ * frameBytes_) {
    writer_ = std::thread([this] { writerLoop(); });
}

DmoBufferEffect::~DmoBufferEffect() { finish(); }

void DmoBufferEffect::process(std::int16_t* samples, std::size_t frames) {
    const std::size_t bytes = frames * frameBytes_;
    const std::uint64_t head = head_.load(std::memory_order_relaxed);
    const std::uint64_t tail = tail_.load(std::memory_order_acquire);
    if (stop_.load(std::memory_order_relaxed)) return;
    if (bytes > ring_.size() - (head - tail)) {
        lostFrames_.fetch_add(frames, std::memory_order_relaxed);
        return;
    }
    const auto* from = reinterpret_cast<const std::uint8_t*>(samples);
    const std::size_t at = head % ring_.size();
    const std::size_t first = std::min(bytes, ring_.size() - at);
    std::memcpy(ring_.data() + at, from, first);
    std::memcpy(ring_.data(), from + first, bytes - first);
    head_.store(head + bytes, std::memory_order_release);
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
        object_->Process(static_cast<std::uint32_t>(n), chunk_.data(), 0, com::DMO_INPLACE_NORMAL);
        any = true;
    }
}

void DmoBufferEffect::writerLoop() {
    while (!stop_.load(std::memory_order_acquire))
        if (!handOver()) std::this_thread::sleep_for(kWriterPause);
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
    if (writer_.joinable()) writer_.join();
    // Freeing the streaming resources completes what the object writes even if someone else still holds
    // a reference to it.
    com::ComPtr<com::IMediaObject> object;
    if (com::succeeded(object_->QueryInterface(com::IID_IMediaObject, object.putVoid())))
        object->FreeStreamingResources();
    object.reset();
    object_.reset();
    if (const std::uint64_t lost = lostFrames())
        messages::tracef("Capture effect: %llu frames lost, its writer fell behind",
                         static_cast<unsigned long long>(lost));
}
