// In-place effects on a sound buffer, created by class id.
//
// The factory hook is where the component layer plugs in (it creates an effect from its registered
// class); until one is installed, no class id can be created. process() runs on the render thread:
// no locks, no allocation.
#pragma once

#include "platform/audio/audio_stream.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace lyrovia::music {

class BufferEffect {
public:
    virtual ~BufferEffect() = default;
    // Interleaved signed 16-bit samples in the buffer's format, changed in place. Render thread.
    virtual void process(std::int16_t* samples, std::size_t frames) = 0;
    // A segment's first tick sounds at this frame of the block that process() is about to be given.
    // Render thread; called only for blocks in which a segment starts.
    virtual void segmentStarts(std::size_t frameInBlock) { (void)frameInBlock; }
    // The segment that played to its end has its last frame just before this frame of the block that
    // process() is about to be given. Render thread; called only for blocks in which a segment ends
    // (not for one stopped before its end).
    virtual void segmentEnds(std::size_t frameInBlock) { (void)frameInBlock; }
};

// Creates the effect of a class id for a buffer format, or null when the class is unknown.
using EffectFactory =
    std::function<std::shared_ptr<BufferEffect>(const std::string& classId, const audio::PcmFormat& format)>;

// Installs the process-wide factory (empty: none). Control thread.
void setEffectFactory(EffectFactory factory);
std::shared_ptr<BufferEffect> createEffect(const std::string& classId, const audio::PcmFormat& format);

}  // namespace lyrovia::music
