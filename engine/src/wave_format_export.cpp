#include "engine/src/engine_instance.h"
#include "platform/audio/wave_format.h"

#include <cstring>

using namespace lyrovia;

ZEL_RESULT zelGetWaveFormat(ZEL_HANDLE handle, ZEL_WAVEFORMAT* format) {
    if (!handle || !format) return ZEL_FAILED;
    music::Performance* perf = handle->performance();
    if (!perf || !handle->songSegment) return ZEL_FAILED;
    music::AudioPath* path = perf->defaultAudioPath();
    if (!path) {
        stepTrace("Failed to get the DirectSound Buffer");
        return ZEL_FAILED;
    }
    const audio::PcmFormat& pcm = path->buffer().format();
    std::uint8_t bytes[audio::kWaveFormatBytes] = {};
    audio::serializeWaveFormat(audio::makePcmFormat(pcm.sampleRate, pcm.channels, pcm.bitsPerSample), bytes);
    static_assert(sizeof(ZEL_WAVEFORMAT) == audio::kWaveFormatBytes);
    std::memcpy(format, bytes, sizeof bytes);
    return ZEL_OK;
}
