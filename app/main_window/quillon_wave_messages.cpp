// The wave library's device messages reaching the main window: the library drives its playback and
// recording from them, so each one goes back to it; the window only notes when playback has closed.
#include "app/main_window/quillon.h"
#include "platform/audio/wave_messages.h"
#include "zelwave/zelwave.h"

namespace lyrovia::gui {

void TQuillon::waveDeviceMessage(const messages::Message& m) {
    // Device ids are 16-bit; the long parameter is a buffer's address and goes back unchanged.
    const auto device = static_cast<std::uint32_t>(m.wparam & 0xFFFF);
    switch (m.id) {
    case audio::MM_WOM_OPEN:
    case audio::MM_WOM_DONE:
        ProcessWavePlayMsg(m.id, device, m.lparam);
        break;
    case audio::MM_WOM_CLOSE:
        ProcessWavePlayMsg(m.id, device, m.lparam);
        session_.wavePlaybackClosed();
        break;
    default:
        ProcessWaveRecMsg(m.id, device, m.lparam);
        break;
    }
}

}  // namespace lyrovia::gui
