// What connects an engine instance to the capture effect on its sound buffer while a capture runs.
#pragma once

#include "engine/src/dmo_buffer_effect.h"
#include "platform/com/unknown.h"
#include "platform/music/audio_path.h"
#include "wavetap/wavetap.h"

#include <memory>
#include <string>

struct CaptureLink {
    lyrovia::com::ComPtr<lyrovia::wavetap::ICaptureParams> parameters;
    lyrovia::wavetap::CaptureParams block;  // the last one handed to the effect
    lyrovia::music::SoundBuffer* buffer = nullptr;
    lyrovia::music::AudioPath* audioPath = nullptr;
    // The effect as the buffer runs it: finishing it completes the wave file before the link goes.
    std::shared_ptr<DmoBufferEffect> effect;
    std::string effectClass;  // the class id the buffer creates the effect from
    bool prepared = false;
};
