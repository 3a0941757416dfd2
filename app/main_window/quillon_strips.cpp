// The channel strips' and the voice strip's handlers: each lamp and slider hands the singer's choice to
// the session, which sends the channels' volumes to the engine at once; the strips then show what the
// session holds. The instrument button opens the channel's instrument dialog, the number button its
// information.
#include "app/dialogs/channel_information.h"
#include "app/dialogs/instrument_dialog.h"
#include "app/main_window/quillon.h"

#include <QAbstractButton>

namespace lyrovia::gui {

void TQuillon::buildStrips() {
    // The strips' place shows once they are all there: shown at the first strip, it would lay that one
    // out before it is in the row.
    ui_.Panel5->removeEventFilter(this);
    buildChannelStrips(ui_.Strips, *ui_.Panel5);
    buildVoiceStrip(ui_.Voice, *ui_.Panel5);
    ui_.Panel5->installEventFilter(this);
    updateStripsPlace();
    connect(ui_.Voice.WaveOutMuteButton, &TLedButton::OnChange, this, &TQuillon::WaveOutMuteButtonChange);
    connect(ui_.Voice.WaveOutSlider, &TFader::OnChange, this, &TQuillon::WaveOutSliderChange);
    connect(ui_.Voice.MidiOutMuteButton, &TLedButton::OnChange, this, &TQuillon::MidiOutMuteButtonChange);
    connect(ui_.Voice.VoiceTrackBtn1, &TOwnButton::OnClick, this, &TQuillon::VoiceTrackBtn1Click);
    connect(ui_.Voice.VoiceTrackBtn2, &QAbstractButton::clicked, this, &TQuillon::VoiceTrackBtn2Click);
    for (int i = 0; i < kStripCount; ++i) {
        const ChannelStrip& s = ui_.Strips[std::size_t(i)];
        connect(s.MuteTrack, &TLedButton::OnChange, this, [this, i] { MuteTrackChange(i); });
        connect(s.SoloTrack, &TLedButton::OnChange, this, [this, i] { SoloTrackChange(i); });
        connect(s.volTrack, &TCoolSliderV::OnScroll, this, [this, i] { VolTrackChange(i); });
        connect(s.InfoTrack, &TOwnButton::OnClick, this, [this, i] { InfoTrackClick(i); });
        connect(s.MasterTrack, &QAbstractButton::clicked, this, [this, i] { MasterTrackClick(i); });
    }
}

void TQuillon::MuteTrackChange(int strip) {
    session_.setChannelMute(strip, ui_.Strips[std::size_t(strip)].MuteTrack->state());
    showControls();
}

void TQuillon::SoloTrackChange(int strip) {
    session_.setChannelSolo(strip, ui_.Strips[std::size_t(strip)].SoloTrack->state());
    showControls();
}

void TQuillon::VolTrackChange(int strip) {
    session_.setChannelVolume(strip, ui_.Strips[std::size_t(strip)].volTrack->position());
    showControls();
}

void TQuillon::WaveOutMuteButtonChange() {
    session_.setVoiceMute(ui_.Voice.WaveOutMuteButton->state());
    showControls();
}

void TQuillon::MidiOutMuteButtonChange() {
    session_.setMidiMute(ui_.Voice.MidiOutMuteButton->state());
    showControls();
}

void TQuillon::InfoTrackClick(int strip) {
    std::optional<InstrumentDialog> dialog = session_.instrumentDialog(strip);
    if (!dialog) return;
    TAboutBox box(session_, *dialog, this);
    box.exec();
    showControls();
}

void TQuillon::MasterTrackClick(int strip) {
    const std::optional<ChannelInformation> info = session_.channelInformation(strip);
    if (!info) return;
    TAboutTrack window(this);
    window.fill(*info);
    window.exec();
}

}  // namespace lyrovia::gui
