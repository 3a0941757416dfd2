// What the audio devices make of a wave format record: whether they play it, and the stream format.
#pragma once

#include "platform/audio/audio_stream.h"
#include "platform/core/wave_format.h"

namespace lyrovia::audio {

using lyrovia::kWaveFormatPcm;
using lyrovia::makePcmFormat;
using lyrovia::WaveFormat;

// True for formats our devices play and record: PCM, 1..8 channels, 8 or 16 bits, 1 kHz..384 kHz, a
// block alignment that matches channels and width.
bool isPlayablePcm(const WaveFormat& format);
PcmFormat toPcmFormat(const WaveFormat& format);

}  // namespace lyrovia::audio
