#include "platform/music/renderer.h"

#include "platform/levels/software_levels.h"
#include "platform/music/pcm16_out.h"
#include "platform/music/sf2_font.h"

#include <fluidsynth.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

namespace lyrovia::music {

Renderer::Renderer(const audio::PcmFormat& format) : format_(format), left_(kMaxBlock), right_(kMaxBlock) {
    voices_.resize(kMaxVoices);
    pending_.reserve(kRingCapacity);
    retired_.reserve(16);
}

Renderer::~Renderer() {
    delete effects_.load();
    for (auto& r : retired_)
        delete r.chain;
}

void Renderer::setEffects(std::unique_ptr<EffectChain> chain) {
    EffectChain* old = effects_.exchange(chain.release(), std::memory_order_acq_rel);
    if (!old) return;
    std::lock_guard lock(retiredMutex_);
    retired_.push_back({old, blocks_.load()});
}

void Renderer::collectRetired(bool renderStopped) {
    std::lock_guard lock(retiredMutex_);
    const std::uint64_t now = blocks_.load();
    std::erase_if(retired_, [&](const Retired& r) {
        if (!renderStopped && now <= r.blocksAtRetire) return false;
        delete r.chain;
        return true;
    });
}

Renderer::PresetHold::PresetHold(Renderer& renderer) : renderer_(renderer) {
    renderer_.presetHold_.store(true, std::memory_order_seq_cst);
    // A block that began before the hold was seen may still change programs: wait it out. Any later
    // block reads the hold (both sides use sequentially consistent order).
    while (renderer_.renderState_.load(std::memory_order_seq_cst) == kRendering)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
}

Renderer::PresetHold::~PresetHold() { renderer_.presetHold_.store(false, std::memory_order_seq_cst); }

void Renderer::render(std::uint8_t* out, std::size_t bytes) {
    renderState_.store(kRendering, std::memory_order_seq_cst);
    const bool held = presetHold_.load(std::memory_order_seq_cst);
    if (held) renderState_.store(kRenderingHeld, std::memory_order_seq_cst);
    const std::size_t frameBytes = format_.bytesPerFrame();
    std::size_t frames = bytes / frameBytes;
    auto* samples = reinterpret_cast<std::int16_t*>(out);
    active_ = synth_.load(std::memory_order_acquire);
    if (!active_) {
        // Nothing can have been queued yet: the device hears silence while its clock runs.
        std::memset(out, 0, frames * frameBytes);
        frames_.fetch_add(frames, std::memory_order_acq_rel);
        frames = 0;
    }
    while (frames > 0) {
        const std::size_t n = std::min(frames, kMaxBlock);
        renderBlock(samples, n, held);
        samples += n * format_.channels;
        frames -= n;
    }
    if (active_ && lifetimes_)
        lifetimes_->afterRender(frames_.load(std::memory_order_relaxed));
    else if (active_)
        settleChannels();
    blocks_.fetch_add(1);
    renderState_.store(kIdle, std::memory_order_seq_cst);
    std::uint64_t wake = wakeAt_.load(std::memory_order_acquire);
    if (wake != 0 && frames_.load(std::memory_order_relaxed) >= wake &&
        wakeAt_.compare_exchange_strong(wake, 0, std::memory_order_acq_rel))
        poke();
}

void Renderer::drainRing(std::uint64_t blockEnd) {
    (void)blockEnd;
    RenderEvent e;
    while (pending_.size() < pending_.capacity() && ring_.peek(e)) {
        ring_.drop();
        if (e.type == RenderEventType::FlushSegment) {
            // The segment's program changes stay: the control side counts each channel as holding what
            // it was last handed, and keeps those presets resident for it.
            std::erase_if(pending_, [&](const RenderEvent& p) {
                return p.segment == e.segment && p.type != RenderEventType::Program;
            });
            continue;
        }
        // Events mostly arrive in frame order; insert after every event of the same or an earlier frame.
        auto at = std::upper_bound(pending_.begin(), pending_.end(), e.frame,
                                   [](std::uint64_t f, const RenderEvent& p) { return f < p.frame; });
        pending_.insert(at, e);
    }
}

void Renderer::apply(const RenderEvent& e) {
    const int ch = e.channel;
    switch (e.type) {
    case RenderEventType::NoteOn:
        fluid_synth_noteon(active_, ch, e.data1, e.data2);
        break;
    case RenderEventType::NoteOff:
        fluid_synth_noteoff(active_, ch, e.data1);
        break;
    case RenderEventType::Control:
        fluid_synth_cc(active_, ch, e.data1, e.data2);
        break;
    case RenderEventType::Program:
        // The preset the control side resolved and made resident: no lookup of fallbacks, no loading.
        if (e.value14 == kNoBank)
            fluid_synth_unset_program(active_, ch);
        else
            fluid_synth_program_select(active_, ch, soundfontId_, e.value14, e.data1);
        fenceChannel(ch);
        break;
    case RenderEventType::PitchBend:
        fluid_synth_pitch_bend(active_, ch, e.value14);
        break;
    case RenderEventType::ChannelPressure:
        fluid_synth_channel_pressure(active_, ch, e.data1);
        break;
    case RenderEventType::KeyPressure:
        fluid_synth_key_pressure(active_, ch, e.data1, e.data2);
        break;
    case RenderEventType::Sysex:
        fluid_synth_sysex(active_, reinterpret_cast<const char*>(e.sysex), e.sysexLength, nullptr, nullptr,
                          nullptr, 0);
        break;
    case RenderEventType::AllNotesOff:
        fluid_synth_all_notes_off(active_, e.channel == 0xFF ? -1 : ch);
        break;
    case RenderEventType::AllSoundsOff:
        fluid_synth_all_sounds_off(active_, e.channel == 0xFF ? -1 : ch);
        break;
    case RenderEventType::FlushSegment:
    case RenderEventType::SegmentStart:
    case RenderEventType::SegmentEnd:
        break;
    }
}

void Renderer::fenceChannel(int channel) {
    if (channel < 0 || channel >= kMaxPChannels) return;
    const auto c = static_cast<std::size_t>(channel);
    ++applied_[c];
    if (lifetimes_) {
        // Each sample stays while its voices play: the presets left behind may go now.
        settled_[c].store(applied_[c], std::memory_order_release);
        return;
    }
    // Voice ids grow with every note: the channel's voices up to the newest one now are the old ones.
    fluid_synth_get_voicelist(active_, voices_.data(), static_cast<int>(voices_.size()), -1);
    unsigned newest = 0;
    for (fluid_voice_t* voice : voices_) {
        if (!voice) break;
        if (fluid_voice_get_channel(voice) == channel)
            newest = std::max(newest, fluid_voice_get_id(voice) + 1);
    }
    if (newest == 0) {
        if (fence_[c]) --fenced_;
        fence_[c] = 0;
        settled_[c].store(applied_[c], std::memory_order_release);
        return;
    }
    if (!fence_[c]) ++fenced_;
    fence_[c] = std::max(fence_[c], newest);
}

void Renderer::settleChannels() {
    if (fenced_ == 0) return;
    oldVoices_.fill(false);
    fluid_synth_get_voicelist(active_, voices_.data(), static_cast<int>(voices_.size()), -1);
    for (fluid_voice_t* voice : voices_) {
        if (!voice) break;
        const int ch = fluid_voice_get_channel(voice);
        if (ch >= 0 && ch < kMaxPChannels && fluid_voice_get_id(voice) < fence_[static_cast<std::size_t>(ch)])
            oldVoices_[static_cast<std::size_t>(ch)] = true;
    }
    for (std::size_t c = 0; c < fence_.size(); ++c)
        if (fence_[c] && !oldVoices_[c]) {
            fence_[c] = 0;
            --fenced_;
            settled_[c].store(applied_[c], std::memory_order_release);
        }
}

void Renderer::synthesize(std::size_t from, std::size_t to) {
    if (to > from)
        fluid_synth_write_float(active_, static_cast<int>(to - from), left_.data(), static_cast<int>(from), 1,
                                right_.data(), static_cast<int>(from), 1);
}

void Renderer::renderBlock(std::int16_t* out, std::size_t frames, bool presetsHeld) {
    const std::uint64_t start = frames_.load(std::memory_order_relaxed);
    const std::uint64_t end = start + frames;
    drainRing(end);

    // Each command takes effect at its own frame within the block; late ones at the block's start.
    std::size_t cursor = 0;
    std::size_t used = 0;
    std::size_t segmentStart = frames;  // none in this block
    std::size_t segmentEnd = frames;
    while (used < pending_.size() && pending_[used].frame < end) {
        const RenderEvent& e = pending_[used];
        // A program change waits while the control side loads or frees presets, and what follows it
        // waits with it, so the channel's notes keep their instrument.
        if (presetsHeld && e.type == RenderEventType::Program) break;
        const std::size_t offset = e.frame > start ? static_cast<std::size_t>(e.frame - start) : 0;
        if (offset > cursor) {
            synthesize(cursor, offset);
            cursor = offset;
        }
        if (e.type == RenderEventType::SegmentStart) segmentStart = offset;
        if (e.type == RenderEventType::SegmentEnd) segmentEnd = offset;
        apply(e);
        ++used;
    }
    synthesize(cursor, frames);
    if (used) pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(used));

    const int channels = format_.channels;
    writePcm16(left_.data(), right_.data(), masterGain_.load(std::memory_order_relaxed), channels, out,
               frames);

    if (EffectChain* chain = effects_.load(std::memory_order_acquire))
        for (auto& effect : chain->effects) {
            if (segmentStart < frames) effect->segmentStarts(segmentStart);
            if (segmentEnd < frames) effect->segmentEnds(segmentEnd);
            effect->process(out, frames);
        }

    const float gain =
        bufferGain_.load(std::memory_order_relaxed) * levels::effectiveGain(levels::SoftwareLine::Synth);
    if (gain != 1.0f) scalePcm16(out, frames * static_cast<std::size_t>(channels), gain);
    frames_.store(end, std::memory_order_release);
}

}  // namespace lyrovia::music
