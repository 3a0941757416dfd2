// Converting a wave file into CD audio (PCM, 44,100 Hz, 16-bit stereo), with the percent read shown in
// the status record's DoneUnits and the abort flag ending it. The target is deleted when it fails.
#pragma once

#include "platform/audio/wave_format.h"

#include <string>

namespace lyrovia::discora {

WaveFormat cdAudioFormat();

// 0 when the target is a whole CD-audio wave; else nonzero: 1 the source is not a PCM wave we convert,
// 2 too little room for the target, 3 stopped, 4 the conversion failed.
int convertToCdAudio(const std::string& source, const std::string& target);

}  // namespace lyrovia::discora
