#include "engine/src/engine_instance.h"
#include "platform/messages/trace.h"
#include "platform/music/synth_port.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

using namespace lyrovia;

namespace {

// Whether the segment state of notification `index` was stopped before the caller polled: its abort
// is among the notifications of the same poll.
bool abortedLater(const std::vector<music::Notification>& pending, std::size_t index) {
    return std::any_of(pending.begin() + static_cast<std::ptrdiff_t>(index) + 1, pending.end(),
                       [&](const music::Notification& n) {
                           return n.option == music::NotificationOption::SegAbort &&
                                  n.segmentStateId == pending[index].segmentStateId;
                       });
}

}  // namespace

extern "C" {

ZEL_HANDLE zelInit(ZEL_WINDOW window) {
    if (!window) return nullptr;
    ZelEngine* engine = new (std::nothrow) ZelEngine;
    if (!engine) return nullptr;
    engine->volumes.reset(new (std::nothrow) std::atomic<std::int16_t>[ZEL_MAX_TRACKS]);
    engine->instruments.reset(new (std::nothrow) std::atomic<std::uint16_t>[ZEL_MAX_TRACKS]);
    if (!engine->volumes || !engine->instruments) {
        delete engine;
        return nullptr;
    }
    for (int i = 0; i < ZEL_MAX_TRACKS; ++i) {
        engine->volumes[i] = static_cast<std::int16_t>(0xFFFF);
        engine->instruments[i] = 0xFFFF;
    }
    engine->tempo = 1.0;
    engine->window = window;
    try {
        initDM(*engine);
    } catch (const std::bad_alloc&) {
        // Out of memory while building the performance: the instance stays without one.
    }
    return engine;
}

ZEL_RESULT zelChangeWndForMessages(ZEL_HANDLE handle, ZEL_WINDOW window) {
    if (!handle) return ZEL_FAILED;
    if (!window) return ZEL_INVALID_ARGUMENT;
    handle->window = window;
    return ZEL_OK;
}

ZEL_RESULT zelCloseDown(ZEL_HANDLE handle) {
    if (!handle) return ZEL_FAILED;
    handle->post(WM_ZEL_CLOSEDOWN);
    cleanUp(*handle);
    delete handle;
    return ZEL_OK;
}

ZEL_RESULT zelSetPlaybackDevice(ZEL_HANDLE, const char* description) {
    if (description && *description)
        library().selectedDevice = std::string(description, strnlen(description, 259));
    return ZEL_OK;
}

ZEL_RESULT zelGetDirectMusicDevice(ZEL_HANDLE handle, char* description, ZEL_BOOL* software) {
    if (!handle || !handle->manager) return ZEL_FAILED;
    if (!library().musicInterface) return ZEL_FAILED;
    const auto& wanted = music::defaultPort();
    for (const auto& port : music::listPorts()) {
        if (port.guid != wanted.guid) continue;
        char text[ZEL_PATH_CHARS] = {};
        std::strncpy(text, port.description.c_str(), ZEL_PATH_CHARS - 1);
        if (description) std::memcpy(description, text, ZEL_PATH_CHARS);
        if (software) *software = port.softwareSynth ? 1 : 0;
        return description && description[0] ? ZEL_OK : ZEL_FAILED;
    }
    return ZEL_FAILED;
}

ZEL_RESULT zelProcessMessage(ZEL_HANDLE handle) {
    if (!handle) return ZEL_FAILED;
    music::Performance* perf = handle->performance();
    if (!perf) return ZEL_FAILED;
    if (handleLostOutput(*handle)) return ZEL_OK;
    // A capture that lost audio ends now, with its song: the abort below takes the capture down and
    // tells the caller.
    if (captureLosingAudio(*handle) && handle->songSegment) handle->songSegment->stop();
    std::vector<music::Notification> pending;
    music::Notification next;
    while (perf->nextNotification(next))
        pending.push_back(next);
    for (std::size_t index = 0; index < pending.size(); ++index) {
        const music::Notification& n = pending[index];
        switch (n.option) {
        case music::NotificationOption::SegStart: {
            // The device can reach a segment's start just before a stop, a pause or a reposition ends
            // it, and that start then waits here behind the stop. Reported now it would tell the
            // player that a song plays which no longer does; the abort that follows says it all.
            if (abortedLater(pending, index)) break;
            if (handle->firstStartPending) {
                handle->firstStartPending = false;
                const music::MusicTime now = perf->time();
                auto state = perf->segmentStateAt(now);
                if (!state) {
                    messages::trace("Failed to GetSementState Time Estimation");
                } else {
                    handle->length = state->segment->length;
                    handle->lengthKnown = true;
                    // The whole song at its own tempo map and the current tempo factor.
                    const auto span = state->segment->referenceSpan(0, handle->length, perf->masterTempo());
                    handle->duration = span / music::kReferencePerSecond;
                    messages::tracef("MIDI Time = %d min %d sec", static_cast<int>(handle->duration / 60),
                                     static_cast<int>(handle->duration % 60));
                }
            }
            zelSetTempo(handle, handle->tempo);
            std::int16_t table[ZEL_MAX_TRACKS];
            for (int pch = 0; pch < ZEL_MAX_TRACKS; ++pch)
                table[pch] = handle->volumes[pch].load();
            zelSetVolume(handle, table);
            zelSetGlobalVolume(handle, handle->masterVolume);
            handle->post(WM_ZEL_STARTED);
            handle->post(WM_ZEL_PLAYING);
            break;
        }
        case music::NotificationOption::SegEnd:
            // A capture that lost audio at the very end did not complete either.
            handle->captureFailed = false;
            deactivateSaveAsWave(*handle);
            handle->post(handle->captureFailed ? WM_ZEL_ABORTED : WM_ZEL_ENDED);
            break;
        case music::NotificationOption::SegAbort:
            deactivateSaveAsWave(*handle);
            handle->post(WM_ZEL_ABORTED);
            break;
        default:
            break;
        }
    }
    return ZEL_OK;
}

}  // extern "C"
