#include "engine/src/engine_instance.h"
#include "platform/messages/trace.h"

#include <algorithm>

using namespace lyrovia;

extern "C" {

ZEL_RESULT zelGetTime(ZEL_HANDLE handle, int32_t* minutes, int32_t* seconds, int32_t* position) {
    if (!handle || !handle->manager) return ZEL_FAILED;
    if (handle->paused) return ZEL_NOT_PLAYING;
    music::Performance* perf = handle->performance();
    if (!perf) return ZEL_FAILED;
    SongClock clock;
    if (!readSongClock(*handle, clock)) return ZEL_OK;
    const music::MusicTime songPos = clock.position();

    std::int64_t total;
    if (handle->timingMode) {
        if (handle->length == 0 || handle->duration == 0) {
            if (minutes && seconds) *minutes = *seconds = 0;
            if (position) *position = 0;
            return ZEL_OK;
        }
        int32_t percent = 0;
        zelGetProgress(handle, &percent);
        total = static_cast<std::int64_t>(percent) * handle->duration / 100;
    } else {
        total = (perf->musicToReference(clock.now + clock.state->startPoint) -
                 perf->musicToReference(clock.state->startTime)) /
                music::kReferencePerSecond;
    }
    if (!minutes || !seconds) return ZEL_INVALID_ARGUMENT;
    *minutes = static_cast<int32_t>(std::max<std::int64_t>(total / 60, 0));
    *seconds = static_cast<int32_t>(std::max<std::int64_t>(total % 60, 0));
    if (position) *position = songPos;
    return ZEL_OK;
}

ZEL_RESULT zelGetProgress(ZEL_HANDLE handle, int32_t* percent) {
    if (!handle) return ZEL_FAILED;
    if (!handle->songSegment) return ZEL_OK;
    music::MusicTime position;
    if (!handle->songSegment->isPlaying() || !songPosition(*handle, position)) {
        if (percent) *percent = 0;
        return ZEL_NOT_PLAYING;
    }
    if (!percent) return ZEL_OK;
    const music::MusicTime length = handle->length;
    *percent = length == 0 ? 0 : static_cast<int32_t>(position * 100.0 / length);
    return ZEL_OK;
}

ZEL_RESULT zelGetLength(ZEL_HANDLE handle, int32_t* length) {
    if (!handle) return ZEL_FAILED;
    if (length) *length = handle->length;
    return ZEL_OK;
}

ZEL_RESULT zelGetFileDuration(ZEL_HANDLE handle, int32_t* minutes, int32_t* seconds) {
    if (!handle || handle->duration == 0) return ZEL_FAILED;
    if (minutes && seconds) {
        *minutes = static_cast<int32_t>(handle->duration / 60);
        *seconds = static_cast<int32_t>(handle->duration % 60);
    }
    return ZEL_OK;
}

ZEL_RESULT zelSetTimingDisplayMode(ZEL_HANDLE handle, int32_t mode) {
    if (!handle) return ZEL_FAILED;
    handle->timingMode = mode;
    messages::trace(mode ? "Timing Mode is Sync" : "Timing Mode is Normal");
    return ZEL_OK;
}

}  // extern "C"
