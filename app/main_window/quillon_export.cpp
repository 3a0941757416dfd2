// The export commands of the main window, and what the export window asks of it.
#include "app/export/save_to_wave_form.h"
#include "app/main_window/quillon.h"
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

bool TQuillon::StartRender(const std::string& songFile, const std::string& waveFile) {
    return session_.startRender(songFile, waveFile);
}

void TQuillon::SetRenderingToWave(bool on) {
    st().RenderingToWave = on;
    showControls();
}

}  // namespace lyrovia::gui
