// The audio configuration wizard's window: six pages in one place (welcome, the four test steps, complete),
// the sliders, Test and Help! buttons of the steps, and the two timers of the tests. It shows what the
// wizard (app/session/audio_wizard.h) says and hands it the clicks; each step's help opens in the help
// text window. GUI thread only.
#pragma once

#include "app/dialogs/helps_form.h"
#include "app/session/audio_wizard.h"

#include <QDialog>
#include <QTimer>

#include <array>

class QLabel;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace lyrovia::gui {

class TLedProgress;
class TWebEQSliderV;

class TAudioConfigWelcomeForm : public QDialog, private WizardView {
    Q_OBJECT

public:
    TAudioConfigWelcomeForm(SessionMixer& mixer, SessionWave& wave, SessionEngine& engine, WizardHost& host,
                            QWidget* owner = nullptr);
    ~TAudioConfigWelcomeForm() override;

    // A new run: the welcome page with the focus on Next, placed beside owner's left edge at its top.
    // Modal; returns when the run ends.
    int run();

    const AudioWizard& wizard() const { return wizard_; }
    // The MIDI test's instance, closed when the program ends.
    void closeTestEngine() { wizard_.closeTestEngine(); }

    void NextButtonClick();
    void BackButtonClick();
    void FinishButtonClick();
    void TestButtonClick();
    void HelpButtonClick();

    QStackedWidget* Pages = nullptr;
    QPushButton *CancelButton = nullptr, *BackButton = nullptr, *NextButton = nullptr,
                *FinishButton = nullptr;
    // Per test step (master, MIDI, voice, wave): its slider, Test and Help! buttons.
    std::array<TWebEQSliderV*, 4> Sliders{};
    std::array<QPushButton*, 4> TestButtons{};
    std::array<QPushButton*, 4> HelpButtons{};
    QLabel* MasterMutedLabel = nullptr;
    QLabel* MidiProgressLabel = nullptr;
    QPushButton* SetMidiDeviceButton = nullptr;
    TLedProgress* LedProgress1 = nullptr;
    QRadioButton *YesRadioButton = nullptr, *NoRadioButton = nullptr;
    THelpsForm* HelpsForm = nullptr;
    QTimer TestTimer, ScaleTimer;

protected:
    void done(int result) override;

private:
    void showPage(WizardPage page) override;
    void showMasterMutedNotice(bool shown) override;
    void showSlider(WizardPage page, int position) override;
    void showTestRunning(WizardPage page, bool running) override;
    void showRecordLevel(int level) override;
    void clearMidiProgress() override;
    void runTestTimer(bool on) override;
    void runScaleTimer(bool on) override;

    AudioWizard wizard_;
    bool finishing_ = false;
};

}  // namespace lyrovia::gui
