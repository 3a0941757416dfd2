// The audio configuration wizard from the main window: what the wizard asks of the window (a song
// playing, the engine, the wave playback's end, the stored MIDI level, the processing mode), and the menu
// command that runs it.
#include "app/main_window/quillon.h"
#include "app/services/engine_library.h"
#include "app/services/preference_values.h"
#include "app/services/program_folder.h"
#include "app/services/prompt_service.h"
#include "app/services/termination.h"
#include "app/services/web_pages.h"

namespace lyrovia::gui {

class TQuillon::WizardSide : public WizardHost {
public:
    explicit WizardSide(TQuillon& window) : w_(window) {}

    bool songPlaying() override { return w_.st().Playing; }
    bool engineReady() override { return w_.st().EngineHandle != nullptr; }
    bool wavePlaybackClosed() override { return w_.st().WavePlaybackClosed; }
    void setWavePlaybackClosed(bool closed) override { w_.st().WavePlaybackClosed = closed; }
    int message(const std::string& text, const std::string& caption, unsigned flags) override {
        return prompts().message(w_.handle_, text, caption, flags);
    }
    int storedMidiLevel() override { return readPreference(kMidiLevelPreference, -1); }
    void storeMidiLevel(int position) override { writePreference(kMidiLevelPreference, position); }
    std::string programFolder() override { return gui::programFolder(); }
    std::string supportMail() override { return webPageAddress(kSupportMail); }
    void configureProcessingMode() override { w_.chooseProcessingMode(); }

private:
    TQuillon& w_;
};

void TQuillon::applyMidiLevel() {
    if (!st().EngineHandle) return;
    engine().zelSetGlobalVolume(st().EngineHandle,
                                engineVolumeOfMidiLevel(readPreference(kMidiLevelPreference, 0)));
}

void TQuillon::AudioConfigurationWizardClick() {
    if (programTerminating()) return;
    StopButtonClick();
    if (!audioWizard_) {
        wizardSide_ = std::make_unique<WizardSide>(*this);
        audioWizard_ = std::make_unique<TAudioConfigWelcomeForm>(mixerBinding_, waveBinding_, engineBinding_,
                                                                 *wizardSide_, this);
    }
    audioWizard_->run();
    applyMidiLevel();
}

}  // namespace lyrovia::gui
