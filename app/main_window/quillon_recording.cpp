// The main window's recording handlers: Record (asking for the processing mode the first time), the
// monitor, the echo and record volume sliders, and the performance's Save and Clear. The work is the
// session's; the window shows its state afterwards.
#include "app/dialogs/processing_mode.h"
#include "app/main_window/quillon.h"
#include "platform/ini/ini_file.h"

#include <QAction>

namespace lyrovia::gui {

namespace {
// The buffer test of the processing windows: the session's monitor test through the wave output.
class SessionMonitorTest : public MonitorTest {
public:
    explicit SessionMonitorTest(SongSession& session) : session_(session) {}
    bool start(int bufferSize) override { return session_.startMonitorTest(bufferSize, true); }
    void stop() override { session_.stopMonitorTest(); }

private:
    SongSession& session_;
};
}  // namespace

void TQuillon::chooseProcessingMode() {
    SessionMonitorTest test(session_);
    TProcessForm form(st().SoftwareMode, session_.hasMicMuteControl(), st().RecordBufferSize, test, this);
    if (form.exec() == QDialog::Accepted) {
        st().SoftwareMode = form.software();
        st().RecordBufferSize = form.bufferSize();
    }
    ini::writeString(iniPath_, "Configuration", "Configured", "1");
}

void TQuillon::RecButtonClick() {
    if (!st().Recording) {
        if (!st().SongLoaded || !ui_.RecButton->ownEnabled()) return;
        // The first take asks how the voice is to be processed.
        if (ini::readString(iniPath_, "Configuration", "Configured", "").empty()) chooseProcessingMode();
    }
    FileCommandScope command(*this);
    session_.record();
    showControls();
}

void TQuillon::MonitorButtonClick() {
    if (!ui_.MonitorButton->ownEnabled()) return;
    session_.toggleMonitor();
    showControls();
}

void TQuillon::DelayBarChange() {
    session_.setEchoDelay(ui_.DelayBar->position());
    // A hardware-mode take puts the slider back at 0.
    showControls();
}

void TQuillon::RecVolSliderChange() { session_.setRecordVolume(ui_.RecVolSlider->position()); }

void TQuillon::SavePfcButtonClick() {
    if (!st().SongLoaded) return;
    FileCommandScope command(*this);
    session_.savePerformance();
    showControls();
}

void TQuillon::ClearButtonClick() {
    session_.clearPerformance();
    showControls();
}

void TQuillon::connectRecording() {
    connect(ui_.RecButton, &TBmpButton::OnClick, this, &TQuillon::RecButtonClick);
    connect(ui_.MonitorButton, &TBmpButton::OnClick, this, &TQuillon::MonitorButtonClick);
    connect(ui_.DelayBar, &TCoolSliderH::OnScroll, this, &TQuillon::DelayBarChange);
    connect(ui_.RecVolSlider, &TCoolSliderH::OnScroll, this, &TQuillon::RecVolSliderChange);
    connect(ui_.SavePfcButton, &TBmpButton::OnClick, this, [this] {
        if (ui_.SavePfcButton->ownEnabled()) SavePfcButtonClick();
    });
    connect(ui_.ClearButton, &TBmpButton::OnClick, this, [this] {
        if (ui_.ClearButton->ownEnabled()) ClearButtonClick();
    });
    connect(ui_.RecordMenuItem, &QAction::triggered, this, &TQuillon::RecButtonClick);
    connect(ui_.MonitorMenuItem, &QAction::triggered, this, [this] {
        session_.toggleMonitor();
        showControls();
    });
    connect(ui_.SavePerfMenuItem, &QAction::triggered, this, &TQuillon::SavePfcButtonClick);
    connect(ui_.ClearPerfMenuItem, &QAction::triggered, this, &TQuillon::ClearButtonClick);
}

}  // namespace lyrovia::gui
