// The export commands of the main window (to a wave and to an MP3), and what the export window asks of it.
#include "app/export/save_to_wave_form.h"
#include "app/main_window/quillon.h"
#include "app/services/prompt_service.h"
#include "app/services/temp_space.h"
#include "platform/fs/fs.h"

namespace lyrovia::gui {

void TQuillon::SaveAsWaveMenuClick() {
    if (st().Playing || !ui_.SaveAsWaveMenu->isEnabled()) return;
    if (!EnsureTempSpace(handle_)) return;
    const std::string voice = fs::fileExists(st().RecordedVoicePath) ? st().RecordedVoicePath : std::string();
    TSaveToWaveForm form(*this, this);
    form.Export(st().WorkingMidiPath, voice, false);
    showControls();
}

void TQuillon::SaveAsMp3MenuClick() {
    if (st().Playing) {
        ask(handle_, "Please stop the playback, then use this option!", messages::MB_ICONINFORMATION);
        return;
    }
    if (!ui_.SaveAsMp3Menu->isEnabled()) return;
    // The working copy, as for a wave: the channel settings address its tracks, so both exports of a song
    // sound alike.
    const std::string voice = fs::fileExists(st().RecordedVoicePath) ? st().RecordedVoicePath : std::string();
    TSaveToWaveForm form(*this, this);
    if (WaveToMP3ConversionForm->CheckMp3Support()) form.Export(st().WorkingMidiPath, voice, true);
    showControls();
}

bool TQuillon::StartRender(const std::string& songFile, const std::string& waveFile) {
    return session_.startRender(songFile, waveFile);
}

void TQuillon::SetRenderingToWave(bool on) {
    st().RenderingToWave = on;
    showControls();
}

}  // namespace lyrovia::gui
