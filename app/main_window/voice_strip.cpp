/*
 * Builds the voice's strip of lamps, level meter, volume fader and caption, and later brings it in
 * line with the computed control states. Building fills the VoiceStrip's pointers and puts the
 * frame at the head of the panel's row; the window connects its handlers afterwards. Until the
 * frame exists, applying states does nothing.
 */
#include "app/main_window/voice_strip.h"

#include "app/main_window/channel_strips.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QFrame>
#include <QGridLayout>

namespace lyrovia::gui {

void buildVoiceStrip(VoiceStrip& s, QWidget& panel) {
    s.Bevel = new QFrame(&panel);
    s.Bevel->setObjectName("VoiceBevel");
    s.Bevel->setFrameShape(QFrame::StyledPanel);
    s.Bevel->setFrameShadow(QFrame::Sunken);
    auto* grid = new QGridLayout(s.Bevel);
    grid->setContentsMargins(0, 1, 0, 1);
    grid->setSpacing(1);
    s.WaveOutMuteButton = new TLedButton(s.Bevel);
    s.WaveOutMuteButton->setObjectName("WaveOutMuteButton");
    s.WaveOutMuteButton->setLedType(TLedType::blueLedButton);
    s.WaveOutMuteButton->setToolTip("Mute the voice");
    s.MidiOutMuteButton = new TLedButton(s.Bevel);
    s.MidiOutMuteButton->setObjectName("MidiOutMuteButton");
    s.MidiOutMuteButton->setLedType(TLedType::yellowLedButton);
    s.MidiOutMuteButton->setToolTip("Mute the music: the voice alone");
    s.VoiceTrackBtn1 = new TOwnButton(s.Bevel);
    s.VoiceTrackBtn1->setObjectName("VoiceTrackBtn1");
    s.VoiceTrackBtn1->setOwnType(TOwnButtonType::notesButton);
    s.VoiceTrackBtn1->setToolTip("Performance");
    // The casts give the list one element type, which the loop needs to deduce it from three
    // different widget classes.
    for (QWidget* w : {static_cast<QWidget*>(s.WaveOutMuteButton), static_cast<QWidget*>(s.MidiOutMuteButton),
                       static_cast<QWidget*>(s.VoiceTrackBtn1)})
        w->setFixedSize(kStripLampSize, kStripLampSize);
    s.RecLedLevel = new TLedProgress(s.Bevel);
    s.RecLedLevel->setObjectName("RecLedLevel");
    s.RecLedLevel->setFixedSize(7, kStripMeterHeight);
    // As narrow as the channels' volume sliders, so the voice strip is as wide as theirs.
    s.WaveOutSlider = new TRecSlider(s.Bevel);
    s.WaveOutSlider->setObjectName("WaveOutSlider");
    s.WaveOutSlider->setFixedSize(TCoolSliderV::kThumbWidth, kStripMeterHeight);
    // The range is set before the start position. The low limit is also what warnIfVoiceVolumeLow
    // compares the position with before it warns.
    s.WaveOutSlider->setLoLimit(kWaveOutMin);
    s.WaveOutSlider->setHiLimit(kWaveOutMax);
    s.WaveOutSlider->setCurrentPos(kWaveOutStart);  // its hint: the volume in percent
    s.VoiceTrackBtn2 = makeStripCaption("V", s.Bevel);
    s.VoiceTrackBtn2->setObjectName("VoiceTrackBtn2");
    s.VoiceTrackBtn2->setToolTip("Voice");
    grid->addWidget(s.WaveOutMuteButton, 0, 0, 1, 2, Qt::AlignHCenter);
    grid->addWidget(s.MidiOutMuteButton, 1, 0, 1, 2, Qt::AlignHCenter);
    grid->addWidget(s.VoiceTrackBtn1, 2, 0, 1, 2, Qt::AlignHCenter);
    // Only this row uses the two columns separately, meter left and fader right; the other rows
    // span both.
    grid->addWidget(s.RecLedLevel, 3, 0, Qt::AlignHCenter);
    grid->addWidget(s.WaveOutSlider, 3, 1, Qt::AlignHCenter);
    grid->addWidget(s.VoiceTrackBtn2, 4, 0, 1, 2, Qt::AlignHCenter);
    // First in the row, before channel 1.
    if (auto* row = qobject_cast<QBoxLayout*>(panel.layout())) row->insertWidget(0, s.Bevel);
}

void applyVoiceStripStates(VoiceStrip& s, const ControlStates& c) {
    if (!s.Bevel) return;
    // A lamp already in the right state is left alone, so repeated refreshes do not set it again.
    if (s.WaveOutMuteButton->state() != c.WaveOutMuteButton)
        s.WaveOutMuteButton->setState(c.WaveOutMuteButton);
    if (s.MidiOutMuteButton->state() != c.MidiOutMuteButton)
        s.MidiOutMuteButton->setState(c.MidiOutMuteButton);
    if (s.RecLedLevel->level() != c.RecLedLevel) s.RecLedLevel->setLevel(c.RecLedLevel);
    // Only the enabling follows the state; the fader's position stays where it was set.
    s.WaveOutSlider->setEnabled(c.WaveOutSlider);
    s.VoiceTrackBtn1->setEnabled(c.VoiceTrackBtn1);
    // showVoiceInformation tests this button's enabling for a click on either voice button, so it
    // also decides whether VoiceTrackBtn1 opens the window.
    s.VoiceTrackBtn2->setEnabled(c.VoiceTrackBtn2);
}

}  // namespace lyrovia::gui
