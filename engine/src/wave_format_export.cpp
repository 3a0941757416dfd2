/*
 * Gives the caller the PCM format of the performance's default audio path, as wave format bytes
 * copied into the caller's own struct.
 */
#include "engine/src/engine_instance.h"
#include "platform/audio/wave_format.h"

#include <cstring>

using namespace lyrovia;

ZEL_RESULT zelGetWaveFormat(ZEL_HANDLE handle, ZEL_WAVEFORMAT* format) {
    if (!handle || !format) return ZEL_FAILED;
    music::Performance* perf = handle->performance();
    // A loaded song is required although the format comes from the audio path's buffer.
    if (!perf || !handle->songSegment) return ZEL_FAILED;
    music::AudioPath* path = perf->defaultAudioPath();
    if (!path) return ZEL_FAILED;
    const audio::PcmFormat& pcm = path->buffer().format();
    const auto bytes = audio::makePcmFormat(pcm.sampleRate, pcm.channels, pcm.bitsPerSample).toBytes();
    static_assert(sizeof(ZEL_WAVEFORMAT) == WaveFormat::kSize);
    std::memcpy(format, bytes.data(), bytes.size());
    return ZEL_OK;
}
