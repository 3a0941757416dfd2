// The real audio backend: SDL2 audio, which reaches PulseAudio, PipeWire or ALSA.
#pragma once

#include "platform/audio/audio_stream.h"

#include <memory>

namespace lyrovia::audio {

std::unique_ptr<Backend> createSdlBackend();

}  // namespace lyrovia::audio
