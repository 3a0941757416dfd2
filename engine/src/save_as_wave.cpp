#include "engine/src/capture_link.h"
#include "engine/src/engine_instance.h"
#include "platform/com/guid.h"
#include "platform/messages/trace.h"

#include <cstring>
#include <filesystem>
#include <mutex>
#include <new>

using namespace lyrovia;

namespace {

constexpr std::int32_t kSilentVolume = -10000;
constexpr std::int32_t kFullVolume = 0;

// Sound buffers create their effects through this: media objects registered under our ClassesRoot.
void installEffectFactory() {
    static std::once_flag once;
    std::call_once(once, [] {
        music::setEffectFactory([](const std::string& classId,
                                   const audio::PcmFormat& format) -> std::shared_ptr<music::BufferEffect> {
            const auto clsid = com::parseGuid(classId);
            return clsid ? DmoBufferEffect::create(*clsid, format) : nullptr;
        });
    });
}

// Takes the effect out of the buffer. The effect is finished here, so its wave file is complete once this
// returns, whenever the render thread lets go of its last reference. A capture that lost audio leaves no
// file: one with a gap would drift against the voice it is mixed with.
void takeDownLink(ZelEngine& engine, bool restoreVolume) {
    CaptureLink& link = *engine.captureLink;
    const std::string file = link.block.fileName;
    if (restoreVolume && link.buffer) link.buffer->setVolume(kFullVolume);
    link.parameters.reset();
    link.block = {};
    link.effectClass.clear();
    link.prepared = false;
    if (link.buffer) link.buffer->setEffects({});
    if (link.effect) {
        link.effect->finish();
        if (link.effect->failed()) {
            engine.captureFailed = true;
            messages::tracef("Capture to wave failed: %llu frames could not be written to %s",
                             static_cast<unsigned long long>(link.effect->lostFrames()), file.c_str());
            std::error_code ignored;
            if (!file.empty()) std::filesystem::remove(file, ignored);
        }
    }
    link.effect.reset();
    link.buffer = nullptr;
    link.audioPath = nullptr;
    engine.captureLink.reset();
}

}  // namespace

ZEL_RESULT activateSaveAsWave(ZelEngine& engine) {
    if (engine.captureLink) takeDownLink(engine, false);
    engine.captureFailed = false;
    engine.captureLink.reset(new (std::nothrow) CaptureLink);
    if (!engine.captureLink) return ZEL_OUT_OF_MEMORY;
    CaptureLink& link = *engine.captureLink;
    // Callers waiting for the song's end must not take this one for it.
    engine.post(WM_ZEL_ENDED);

    if (music::Performance* perf = engine.performance())
        if (music::AudioPath* path = perf->defaultAudioPath()) {
            link.audioPath = path;
            link.buffer = &path->buffer();
        }
    if (!link.prepared) {
        link.effectClass = com::formatGuid(wavetap::CLSID_Wavetap);
        link.prepared = true;
    }
    if (link.buffer) {
        installEffectFactory();
        if (link.buffer->setEffects({link.effectClass})) {
            link.effect = std::dynamic_pointer_cast<DmoBufferEffect>(link.buffer->effect(0));
            if (link.effect)
                link.effect->queryInterface(wavetap::IID_ICaptureParams, link.parameters.putVoid());
        } else {
            // Not registered or not loadable: the song plays silently and no file is written, which the
            // caller finds out from the missing file.
            messages::trace("ActivateSaveAsWave : the capture effect could not be created");
        }
        link.buffer->setVolume(kSilentVolume);
    }

    if (!engine.waveFile || engine.waveFile->empty()) {
        deactivateSaveAsWave(engine);
        return ZEL_FAILED;
    }
    link.block.reserved = 0;
    const std::size_t n = std::min(engine.waveFile->size(), sizeof link.block.fileName - 1);
    std::memcpy(link.block.fileName, engine.waveFile->data(), n);
    link.block.fileName[n] = '\0';
    if (link.parameters) link.parameters->SetAllParameters(&link.block);
    return ZEL_OK;
}

ZEL_RESULT deactivateSaveAsWave(ZelEngine& engine) {
    if (engine.captureLink) takeDownLink(engine, true);
    engine.captureActive = false;
    return ZEL_OK;
}

void finishCapture(ZelEngine& engine) {
    if (engine.captureLink) takeDownLink(engine, true);
}

DmoBufferEffect* captureEffect(ZelEngine& engine) {
    return engine.captureLink ? engine.captureLink->effect.get() : nullptr;
}

bool captureLosingAudio(ZelEngine& engine) {
    DmoBufferEffect* effect = captureEffect(engine);
    return effect && effect->failed();
}

// Here, where the capture link is a complete type.
ZelEngine::ZelEngine() = default;
ZelEngine::~ZelEngine() = default;
