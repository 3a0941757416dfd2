/*
 * Starts, pauses, stops and seeks the engine's one song through a C interface. zelPlay resumes a
 * paused song, restarts the loaded one or has initDM load one. Pausing stores the position and a
 * flag that the next zelPlay reads, while seeking sets the segment's start point and plays it
 * again. Starting and pausing are also reported to the owner as posted messages.
 */
#include "engine/src/engine_instance.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

using namespace lyrovia;

extern "C" {

ZEL_RESULT zelPlay(ZEL_HANDLE handle, const char* song, int32_t transposition, const int16_t* volumes,
                   const uint16_t* instruments, double tempo, ZEL_BOOL capture, const char* waveFile) {
    if (!handle) return ZEL_NO_HANDLE;
    ZelEngine& e = *handle;

    if (capture) {
        // A name cut to fit would make the capture overwrite some other file.
        if (!waveFile || !*waveFile || strnlen(waveFile, ZEL_PATH_CHARS) >= ZEL_PATH_CHARS)
            return ZEL_INVALID_ARGUMENT;
        e.waveFile = std::string(waveFile, strnlen(waveFile, ZEL_PATH_CHARS - 1));
        e.captureActive = true;
        // With the stored name emptied, the comparison further down finds a different song, so a
        // capture reloads even the song that is already loaded.
        if (e.songFile) e.songFile->clear();
    }

    if (e.paused) {
        if (!e.songSegment) return ZEL_FAILED;
        e.songSegment->setStartPoint(e.resumePoint);
        e.paused = false;
        // A pause before the first poll dropped the song's first start: measure the song on this one.
        e.firstStartPending = !e.lengthKnown;
        if (!e.songSegment->play()) return ZEL_FAILED;
        e.post(WM_ZEL_STARTED);
        e.post(WM_ZEL_PLAYING);
        return ZEL_OK;
    }

    const std::string name = song ? std::string(song, strnlen(song, ZEL_PATH_CHARS - 1)) : std::string();
    bool load = false;
    if (!e.songFile) {
        e.songFile = name;
        load = true;
    } else if (strcasecmp(e.songFile->c_str(), name.c_str()) != 0) {
        e.songFile = name;
        cleanUp(e);
        // Stored after cleanUp, so the flag holds this call's choice whatever the clean-up did to
        // it.
        e.captureActive = capture != 0;
        load = true;
    } else if (!e.songSegment || (!capture && e.capturePerformance)) {
        // A song captured before plays again on the device, not on the silent capture output.
        if (e.songSegment) cleanUp(e);
        load = true;
    } else {
        // Returns before the settings below are stored, so the running song keeps its volumes,
        // instruments and tempo.
        if (e.songSegment->isPlaying()) return ZEL_ALREADY_PLAYING;
        e.songSegment->setStartPoint(0);
        e.firstStartPending = true;
        if (capture) activateSaveAsWave(e);
    }

    // A null array keeps the earlier values; a given one must hold ZEL_MAX_TRACKS entries. The
    // settings are stored before initDM is called, because it receives nothing but the engine.
    if (volumes)
        for (int i = 0; i < ZEL_MAX_TRACKS; ++i)
            e.volumes[i] = volumes[i];
    if (instruments)
        for (int i = 0; i < ZEL_MAX_TRACKS; ++i)
            e.instruments[i] = instruments[i];
    e.tempo = tempo;
    // Keeps the low byte as a signed number: -3 becomes 253 and then -3 again, while 200 becomes
    // -56.
    e.transposition = static_cast<std::int8_t>(transposition & 0xFF);

    if (load) {
        // A song that did not start is a failure the caller must hear of: its controls wait for a start
        // message that will never come.
        return initDM(e);
    }

    e.paused = false;
    e.songSegment->setRepeats(0);
    if (!e.songSegment->play()) return ZEL_FAILED;
    e.post(WM_ZEL_PLAYING);
    e.post(WM_ZEL_STARTED);
    return ZEL_OK;
}

ZEL_RESULT zelPause(ZEL_HANDLE handle) {
    if (!handle || !handle->manager || !handle->songSegment) return ZEL_FAILED;
    music::MusicTime position;
    // Read before anything is stopped, so a failure here leaves the song playing.
    if (!songPosition(*handle, position)) return ZEL_FAILED;
    handle->paused = true;
    handle->songSegment->stop();
    if (music::Performance* perf = handle->performance()) perf->stop(nullptr);
    handle->resumePoint = position;
    handle->post(WM_ZEL_PAUSED);
    return ZEL_OK;
}

// Drops only the flag, so the next zelPlay ignores resumePoint instead of continuing there.
ZEL_RESULT zelResetPaused(ZEL_HANDLE handle) {
    if (!handle) return ZEL_FAILED;
    handle->paused = false;
    return ZEL_OK;
}

ZEL_RESULT zelStop(ZEL_HANDLE handle) {
    if (!handle) return ZEL_FAILED;
    if (handle->songSegment) handle->songSegment->stop();
    if (music::Performance* perf = handle->performance()) perf->stop(nullptr);
    deactivateSaveAsWave(*handle);
    return ZEL_OK;
}

ZEL_RESULT zelRewind(ZEL_HANDLE handle, int32_t percent) {
    if (!handle || !handle->manager || !handle->songSegment) return ZEL_FAILED;
    ZelEngine& e = *handle;
    music::MusicTime position;
    if (!e.songSegment->isPlaying() || !songPosition(e, position)) return ZEL_NOT_PLAYING;
    const std::int64_t length = e.length;
    // The percentage is a share of the whole length, not of the position: at 500 of 1000, 10 gives
    // 400 and -10 gives 600.
    std::int64_t target = position - (length * percent) / 100;
    if (target < 0) target = 0;
    // Checked before the stop, so a jump to the end or beyond is refused and the song plays on.
    if (target >= length) return ZEL_FAILED;
    e.songSegment->stop();
    e.songSegment->setStartPoint(static_cast<music::MusicTime>(target));
    e.paused = false;
    e.firstStartPending = target == 0;
    return e.songSegment->play() ? ZEL_OK : ZEL_FAILED;
}

ZEL_RESULT zelFastForward(ZEL_HANDLE handle, int32_t percent) {
    // Negating the most negative percent would overflow; it means "back to the start" either way.
    return zelRewind(handle, percent == INT32_MIN ? INT32_MAX : -percent);
}

ZEL_RESULT zelRewindToRepeat(ZEL_HANDLE handle, int32_t position) {
    if (!handle || !handle->manager) return ZEL_FAILED;
    ZelEngine& e = *handle;
    if (music::Performance* perf = e.performance()) perf->stop(nullptr);
    if (!e.songSegment) return ZEL_FAILED;
    e.songSegment->setStartPoint(position);
    e.paused = false;
    e.firstStartPending = true;
    if (!e.songSegment->play()) return ZEL_FAILED;
    e.post(WM_ZEL_STARTED);
    return ZEL_OK;
}

ZEL_RESULT zelIsPlaying(ZEL_HANDLE handle, ZEL_BOOL* playing) {
    if (!handle) return ZEL_FAILED;
    // Written before the song is looked up, so the caller reads 0 even when the call fails for
    // want of a song.
    if (playing) *playing = 0;
    if (handle->songSegment && playing) {
        *playing = handle->songSegment->isPlaying() ? 1 : 0;
        return ZEL_OK;
    }
    return ZEL_FAILED;
}

}  // extern "C"
