// The main window and a performance's voice: the vocal synchronisation settings of the file open, the
// voice's volume and its information window.
#include "app/controls/balloon.h"
#include "app/dialogs/instrument_dialog.h"
#include "app/main_window/quillon.h"

#include <QAbstractButton>

namespace lyrovia::gui {

// A file opened starts from no synchronisation and takes its own (or the shared) settings.
void TQuillon::loadSyncSettings(const std::string& path) {
    OffsetForm->resetSliders();
    OffsetForm->setOpenFile(path);
    OffsetForm->loadSettings();
    if (OffsetForm->syncOn() && ui_.Voice.RecLedLevel)
        showBalloon(this, "Sync Performance", "Synchronization settings are On", balloonInfo,
                    ui_.Voice.RecLedLevel->mapToGlobal(ui_.Voice.RecLedLevel->rect().center()), 3000);
}

// The song has been closed: no performance is open to keep settings of its own, the shared ones are kept.
void TQuillon::saveSyncSettings() {
    OffsetForm->setOpenFile(st().SongPath);
    OffsetForm->saveSettings();
}

void TQuillon::WaveOutSliderChange() {
    if (ui_.Voice.WaveOutSlider) session_.setWaveOutVolume(ui_.Voice.WaveOutSlider->currentPos());
}

void TQuillon::VoiceTrackBtn1Click() { showVoiceInformation(); }
void TQuillon::VoiceTrackBtn2Click() { showVoiceInformation(); }

// Only while there is a voice to tell of (the strip's caption is enabled with it).
void TQuillon::showVoiceInformation() {
    if (!ui_.Voice.VoiceTrackBtn2 || !ui_.Voice.VoiceTrackBtn2->isEnabled()) return;
    TAboutBox::forVoice(this)->exec();
}

// Play's warning that the voice will hardly be heard.
void TQuillon::warnIfVoiceVolumeLow() {
    TRecSlider* slider = ui_.Voice.WaveOutSlider;
    if (!slider || slider->currentPos() != slider->loLimit() || st().Playing || st().WorkingMidiPath.empty())
        return;
    showBalloon(this, "Volume low!", "Wave output volume is low!", balloonWarning,
                slider->mapToGlobal(slider->rect().center()), 3000);
}

}  // namespace lyrovia::gui
