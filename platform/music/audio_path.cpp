/*
 * Sets a buffer's volume and effects by keeping a copy for the getters and passing the result to
 * the renderer.
 */
#include "platform/music/audio_path.h"

#include "platform/music/renderer.h"

#include <cmath>

namespace lyrovia::music {

float gainOfHundredthsDb(std::int32_t level) {
    // Cuts to true silence, where the formula would still give 0.00001. As an example above it,
    // -600 gives about 0.5.
    if (level <= -10000) return 0.0f;
    return static_cast<float>(std::pow(10.0, level / 2000.0));
}

void SoundBuffer::setVolume(std::int32_t hundredthsDb) {
    // Levels above 0 are held at 0, so a buffer can be attenuated but not amplified.
    volume_ = std::min(hundredthsDb, 0);
    renderer_.setBufferGain(gainOfHundredthsDb(volume_));
}

bool SoundBuffer::setEffects(const std::vector<std::string>& classIds) {
    std::vector<std::shared_ptr<BufferEffect>> made;
    for (const auto& id : classIds) {
        auto effect = createEffect(id, format_);
        if (!effect) return false;
        made.push_back(std::move(effect));
    }
    auto chain = std::make_unique<EffectChain>();
    // The renderer's chain and effects_ share the same effect objects, so what effect() returns is
    // the one being rendered.
    chain->effects = made;
    renderer_.setEffects(std::move(chain));
    effects_ = std::move(made);
    return true;
}

std::shared_ptr<BufferEffect> SoundBuffer::effect(std::size_t index) const {
    return index < effects_.size() ? effects_[index] : nullptr;
}

}  // namespace lyrovia::music
