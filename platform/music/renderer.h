// The render thread's side of a performance: applies queued synth commands at their sample frame,
// pulls audio from the synth, runs the buffer's effects in place, applies the buffer volume and the
// mixer's synth line, and writes 16-bit PCM.
//
// render() is real-time code: it neither locks nor allocates. Everything it needs is allocated in the
// constructor; the control side reaches it only through the ring and atomics.
#pragma once

#include "platform/audio/audio_stream.h"
#include "platform/core/spsc_ring.h"
#include "platform/music/buffer_effect.h"
#include "platform/music/render_event.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

typedef struct _fluid_synth_t fluid_synth_t;

namespace lyrovia::music {

struct EffectChain {
    std::vector<std::shared_ptr<BufferEffect>> effects;
};

class Renderer {
public:
    static constexpr std::size_t kRingCapacity = 1u << 15;
    static constexpr std::size_t kMaxBlock = 4096;

    Renderer(fluid_synth_t* synth, const audio::PcmFormat& format);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Render thread.
    void render(std::uint8_t* out, std::size_t bytes);

    // Control side.
    SpscRing<RenderEvent>& ring() { return ring_; }
    std::uint64_t framesRendered() const { return frames_.load(std::memory_order_acquire); }
    const audio::PcmFormat& format() const { return format_; }
    void setMasterGain(float gain) { masterGain_.store(gain, std::memory_order_relaxed); }
    void setBufferGain(float gain) { bufferGain_.store(gain, std::memory_order_relaxed); }
    // Publishes a new effect chain; the old one is freed here later, once the render thread has
    // certainly let go of it.
    void setEffects(std::unique_ptr<EffectChain> chain);
    void collectRetired(bool renderStopped);

private:
    void renderBlock(std::int16_t* out, std::size_t frames);
    void synthesize(std::size_t from, std::size_t to);
    void apply(const RenderEvent& e);
    void drainRing(std::uint64_t blockEnd);

    fluid_synth_t* synth_;
    audio::PcmFormat format_;
    SpscRing<RenderEvent> ring_{kRingCapacity};
    std::vector<RenderEvent> pending_;  // capacity reserved up front, sorted by frame
    std::vector<float> left_, right_;
    std::atomic<std::uint64_t> frames_{0};
    std::atomic<float> masterGain_{1.0f};
    std::atomic<float> bufferGain_{1.0f};
    std::atomic<EffectChain*> effects_{nullptr};
    struct Retired {
        EffectChain* chain;
        std::uint64_t blocksAtRetire;
    };
    // Control side only, but from two threads (the caller changing effects and the sequencer collecting):
    // hence a lock of its own, which the render thread never takes.
    std::mutex retiredMutex_;
    std::vector<Retired> retired_;
    std::atomic<std::uint64_t> blocks_{0};
};

}  // namespace lyrovia::music
