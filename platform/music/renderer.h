// The render thread's side of a performance: applies queued synth commands at their sample frame,
// pulls audio from the synth, runs the buffer's effects in place, applies the buffer volume and the
// mixer's synth line, and writes 16-bit PCM.
//
// render() is real-time code: it neither locks nor allocates. Everything it needs is allocated in the
// constructor; the control side reaches it only through the ring and atomics. Program changes select
// presets the control side made resident (SynthPort::pin); while the control side loads or frees one
// it holds program changes back (PresetHold), so the two never touch a preset's counts at once.
#pragma once

#include "platform/audio/audio_stream.h"
#include "platform/core/spsc_ring.h"
#include "platform/music/buffer_effect.h"
#include "platform/music/music_types.h"
#include "platform/music/render_event.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

typedef struct _fluid_synth_t fluid_synth_t;
typedef struct _fluid_voice_t fluid_voice_t;

namespace lyrovia::music {

class Sf2Font;

struct EffectChain {
    std::vector<std::shared_ptr<BufferEffect>> effects;
};

class Renderer {
public:
    static constexpr std::size_t kRingCapacity = 1u << 13;
    static constexpr std::size_t kMaxBlock = 4096;
    static constexpr std::size_t kMaxVoices = 1024;  // at least the synth's polyphony

    // Renders silence until a synth is attached.
    explicit Renderer(const audio::PcmFormat& format);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Render thread.
    void render(std::uint8_t* out, std::size_t bytes);

    // Control side.
    // Hands the render thread its synth, once; the synth must outlive the render thread's use of it.
    // With a soundfont that keeps samples while their voices play, a channel's old presets may go as
    // soon as its program change is applied, and the render thread reports ending voices to it.
    void attachSynth(fluid_synth_t* synth, int soundfontId, Sf2Font* lifetimes = nullptr) {
        soundfontId_ = soundfontId;
        lifetimes_ = lifetimes;
        synth_.store(synth, std::memory_order_release);
    }
    SpscRing<RenderEvent>& ring() { return ring_; }
    std::uint64_t framesRendered() const { return frames_.load(std::memory_order_acquire); }
    const audio::PcmFormat& format() const { return format_; }
    void setMasterGain(float gain) { masterGain_.store(gain, std::memory_order_relaxed); }
    void setBufferGain(float gain) { bufferGain_.store(gain, std::memory_order_relaxed); }
    // Publishes a new effect chain; the old one is freed here later, once the render thread has
    // certainly let go of it.
    void setEffects(std::unique_ptr<EffectChain> chain);
    void collectRetired(bool renderStopped);
    // How many program changes of a channel the render thread has applied and outlived: once it equals
    // the number handed over, no voice of the channel's earlier presets sounds any more, so the control
    // side may free those presets without the render thread ever freeing a sample when a voice ends.
    std::uint32_t settledPrograms(int channel) const {
        return settled_[static_cast<std::size_t>(channel)].load(std::memory_order_acquire);
    }
    // Render calls completed so far.
    std::uint64_t blocks() const { return blocks_.load(std::memory_order_acquire); }

    // While one lives the render thread changes no channel's program: those changes, and what follows
    // them, wait for a block after it. Waits at most for the block being rendered. Control side, one at
    // a time.
    class PresetHold {
    public:
        explicit PresetHold(Renderer& renderer);
        ~PresetHold();
        PresetHold(const PresetHold&) = delete;
        PresetHold& operator=(const PresetHold&) = delete;

    private:
        Renderer& renderer_;
    };

    // Waking the one control thread that queues ahead (the sequencer): it reads wakeups(), works, asks
    // to be woken once the render thread has rendered up to a frame, and waits for wakeups() to move.
    // poke() wakes it at once (a control change, the end). None of these block the render thread.
    std::uint32_t wakeups() const { return wakeups_.load(std::memory_order_acquire); }
    void wakeWhenRendered(std::uint64_t frame) { wakeAt_.store(frame, std::memory_order_release); }
    void waitForWake(std::uint32_t seen) const { wakeups_.wait(seen, std::memory_order_acquire); }
    void poke() {
        wakeups_.fetch_add(1, std::memory_order_acq_rel);
        wakeups_.notify_all();
    }

private:
    enum RenderState : int { kIdle, kRendering, kRenderingHeld };
    void renderBlock(std::int16_t* out, std::size_t frames, bool presetsHeld);
    void synthesize(std::size_t from, std::size_t to);
    void apply(const RenderEvent& e);
    void drainRing(std::uint64_t blockEnd);
    // A program change on a channel: the voices sounding now belong to the presets it leaves.
    void fenceChannel(int channel);
    // Settles the channels whose fenced voices have all ended.
    void settleChannels();

    std::atomic<fluid_synth_t*> synth_{nullptr};
    int soundfontId_ = -1;
    Sf2Font* lifetimes_ = nullptr;
    fluid_synth_t* active_ = nullptr;  // the render thread's copy of synth_
    // Render thread only: program changes applied per channel, and the voice id (plus one) below which
    // the channel's voices belong to presets it has left (0: none left behind).
    std::array<std::uint32_t, kMaxPChannels> applied_{};
    std::array<unsigned, kMaxPChannels> fence_{};
    std::array<bool, kMaxPChannels> oldVoices_{};
    int fenced_ = 0;
    std::vector<fluid_voice_t*> voices_;
    std::array<std::atomic<std::uint32_t>, kMaxPChannels> settled_{};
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
    std::atomic<bool> presetHold_{false};
    std::atomic<int> renderState_{kIdle};
    std::atomic<std::uint64_t> wakeAt_{0};
    mutable std::atomic<std::uint32_t> wakeups_{0};
};

}  // namespace lyrovia::music
