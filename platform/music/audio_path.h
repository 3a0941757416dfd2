// An audio path: a tool graph and one sound buffer. The buffer has a volume in hundredths of a decibel
// (-10000 = silent), in-place effects created by class id, and a format.
#pragma once

#include "platform/audio/audio_stream.h"
#include "platform/music/buffer_effect.h"
#include "platform/music/tool.h"

#include <memory>
#include <string>
#include <vector>

namespace lyrovia::music {

class Renderer;

class SoundBuffer {
public:
    SoundBuffer(Renderer& renderer, const audio::PcmFormat& format) : renderer_(renderer), format_(format) {}
    const audio::PcmFormat& format() const { return format_; }
    void setVolume(std::int32_t hundredthsDb);
    std::int32_t volume() const { return volume_; }
    // Replaces the buffer's effects with those of the class ids, in order. False (and no change) when
    // one cannot be created.
    bool setEffects(const std::vector<std::string>& classIds);
    // The effect at an index, to talk to it (for example to give a capture effect its file).
    std::shared_ptr<BufferEffect> effect(std::size_t index) const;

private:
    Renderer& renderer_;
    audio::PcmFormat format_;
    std::int32_t volume_ = 0;
    std::vector<std::shared_ptr<BufferEffect>> effects_;
};

class AudioPath {
public:
    AudioPath(Renderer& renderer, const audio::PcmFormat& format) : buffer_(renderer, format) {}
    ToolGraph& graph() { return graph_; }
    SoundBuffer& buffer() { return buffer_; }

private:
    ToolGraph graph_;
    SoundBuffer buffer_;
};

// Gain factor of a level in hundredths of a decibel; -10000 and below is silence.
float gainOfHundredthsDb(std::int32_t level);

}  // namespace lyrovia::music
