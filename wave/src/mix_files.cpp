/*
 * Gives the platform's wave mixer a C interface that turns down null paths.
 */
#include "platform/audio/wave_mix.h"
#include "wave/include/zelwave/zelwave.h"

extern "C" int32_t AudioMixFiles(const char* first, const char* second, const char* output) {
    if (!first || !second || !output) return 0;
    return lyrovia::audio::mixWaveFiles(first, second, output) ? 1 : 0;
}
