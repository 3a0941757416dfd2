/*
 * Keeps one process-wide factory behind a mutex and creates effects through it.
 */
#include "platform/music/buffer_effect.h"

#include <mutex>

namespace lyrovia::music {

namespace {
std::mutex factoryMutex;
EffectFactory installed;
}  // namespace

void setEffectFactory(EffectFactory factory) {
    std::lock_guard lock(factoryMutex);
    installed = std::move(factory);
}

std::shared_ptr<BufferEffect> createEffect(const std::string& classId, const audio::PcmFormat& format) {
    EffectFactory factory;
    {
        std::lock_guard lock(factoryMutex);
        // The copy lets the factory run with the lock released, so it may itself call
        // setEffectFactory without deadlocking.
        factory = installed;
    }
    return factory ? factory(classId, format) : nullptr;
}

}  // namespace lyrovia::music
