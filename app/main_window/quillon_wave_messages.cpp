// The wave library's device messages reaching the main window: the library drives its playback and
// recording from them, so each one goes back to it; the window notes when playback has closed and tells
// the singer when a device went away in the middle.
#include "app/main_window/quillon.h"
#include "app/services/prompt_service.h"
#include "platform/audio/wave_messages.h"
#include "zelwave/zelwave.h"

namespace lyrovia::gui {

namespace {

using messages::MB_ICONERROR;

constexpr const char* kPlaybackLostText =
    "The sound output device is no longer available, so the playback has stopped.";
constexpr const char* kRecordingLostText =
    "The recording device is no longer available, so the recording has stopped. "
    "Everything recorded until then is kept.";

}  // namespace

void TQuillon::waveDeviceMessage(const messages::Message& m) {
    // Device ids are 16-bit; the long parameter is a buffer's address and goes back unchanged.
    const auto device = static_cast<std::uint32_t>(m.wparam & 0xFFFF);
    const char* lostText = nullptr;
    switch (m.id) {
    case audio::MM_WOM_OPEN:
    case audio::MM_WOM_DONE:
        if (ProcessWavePlayMsg(m.id, device, m.lparam) == ZELWAVE_DEVICE_LOST) lostText = kPlaybackLostText;
        break;
    case audio::MM_WOM_CLOSE:
        if (ProcessWavePlayMsg(m.id, device, m.lparam) == ZELWAVE_DEVICE_LOST) lostText = kPlaybackLostText;
        // An MP3 song that ran out ends as a MIDI song's end does, the playlist going on with the next.
        if (session_.mp3WaveClosed()) {
            showControls();
            playlistSongEnded();
        }
        session_.wavePlaybackClosed();
        break;
    default:
        if (ProcessWaveRecMsg(m.id, device, m.lparam) == ZELWAVE_DEVICE_LOST) lostText = kRecordingLostText;
        break;
    }
    // The library has already ended what the device carried; the box only explains the silence.
    if (lostText) prompts().message(handle_, lostText, kCaption, MB_ICONERROR);
}

}  // namespace lyrovia::gui
