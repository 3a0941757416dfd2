// Every control of the main window as the session's state says: one place that turns them on and off.
#include "app/main_window/main_window_ui.h"

#include <QAction>
#include <QLabel>
#include <QVariant>

namespace lyrovia::gui {
namespace {

// The buttons repaint at once when told, so they are told only about a change.
void setOn(TBmpButton* b, bool on) {
    if (b->ownEnabled() != on) b->setOwnEnabled(on);
}
void setOn(QAction* a, bool on) { a->setEnabled(on && !a->property("absent").toBool()); }
void setOn(QWidget* w, bool on) { w->setEnabled(on); }

}  // namespace

void applyControlStates(Ui& ui, const ControlStates& c) {
    setOn(ui.PlayButton, c.PlayButton);
    setOn(ui.PlayMenuItem, c.PlayMenuItem);
    setOn(ui.PauseButton, c.PauseButton);
    setOn(ui.PauseMenuItem, c.PauseMenuItem);
    setOn(ui.StopButton, c.StopButton);
    setOn(ui.StopMenuItem, c.StopMenuItem);
    setOn(ui.RewindButton, c.RewindButton);
    setOn(ui.RewindMenuItem, c.RewindMenuItem);
    setOn(ui.FForwardButton, c.FForwardButton);
    setOn(ui.ForwardMenuItem, c.ForwardMenuItem);
    setOn(ui.ResetPlayHeadButton, c.ResetPlayHeadButton);
    setOn(ui.RewindToRepMenuItem, c.RewindToRepMenuItem);
    setOn(ui.PlaybackProgress, c.PlaybackProgress);

    setOn(ui.New1, c.New1);
    setOn(ui.Open1, c.Open1);
    setOn(ui.OpenButton, c.OpenButton);
    setOn(ui.Save1, c.Save1);
    setOn(ui.SaveAs1, c.SaveAs1);
    for (QAction* recent : ui.MRU)
        setOn(recent, c.RecentFiles);
    setOn(ui.SaveAsWaveMenu, c.SaveAsWaveMenu);
    setOn(ui.SaveAsMp3Menu, c.SaveAsMp3Menu);
    setOn(ui.BurnCDFileMenu, c.BurnCDFileMenu);
    setOn(ui.AudioConfigurationWizard, c.AudioConfigurationWizard);
    setOn(ui.Preferences, c.Preferences);

    setOn(ui.TempoSlider, c.TempoSlider);
    setOn(ui.KeySlider, c.KeySlider);
    setOn(ui.MasterVolumeSlider, c.MasterVolumeSlider);

    setOn(ui.RecordMenuItem, c.RecordMenuItem);
    setOn(ui.SavePerfMenuItem, c.SavePerfMenuItem);
    setOn(ui.ClearPerfMenuItem, c.ClearPerfMenuItem);
    setOn(ui.RecButton, c.RecButton);
    if (ui.RecButton->recording() != c.RecButtonRecording) ui.RecButton->setRecording(c.RecButtonRecording);
    if (ui.MonitorButton->stateOn() != c.MonitorOn) ui.MonitorButton->setStateOn(c.MonitorOn);
    setOn(ui.SavePfcButton, c.SavePfcButton);
    setOn(ui.ClearButton, c.ClearButton);
    if (ui.DelayBar->position() != c.DelayBar) ui.DelayBar->setPosition(c.DelayBar);
    // Greyed while a hardware-mode take holds the echo at 0.
    setOn(ui.EchoLabel, !c.EchoLabelGrey);
    const QString monitor = QString::fromStdString(c.MonitorCaption);
    if (ui.MonitorMenuItem->text() != monitor) ui.MonitorMenuItem->setText(monitor);

    setOn(ui.FontButton, c.FontButton);
    setOn(ui.Font1, c.Font1);
    setOn(ui.MagnifyButton, c.MagnifyButton);
    setOn(ui.DemagnifyButton, c.DemagnifyButton);
    // The menu offers what the buttons offer, so the current layout's item is greyed like its button.
    setOn(ui.SmallButton, c.SmallButton);
    setOn(ui.NormalSize1, c.SmallButton);
    setOn(ui.MediumButton, c.MediumButton);
    setOn(ui.Maximize1, c.MediumButton);
    setOn(ui.LargeButton, c.LargeButton);
    setOn(ui.FullScreen1, c.LargeButton);
    ui.FileStatusDisplay->setFileLoaded(c.FileLoaded);
    setOn(ui.Panel5, c.ChannelStrips);
    applyStripStates(ui.Strips, c.Strips);
    applyVoiceStripStates(ui.Voice, c);
}

}  // namespace lyrovia::gui
