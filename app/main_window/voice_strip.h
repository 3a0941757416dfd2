// The voice strip, left of the 16 channel strips: the lamps that silence the recorded voice (blue) and
// every MIDI channel (yellow), the voice's information buttons, its level bar and the wave output volume.
// Built with the channel strips; what it shows comes from the session (controlStates). GUI thread only.
#pragma once

#include "app/controls/faders.h"
#include "app/controls/led_controls.h"
#include "app/controls/own_button.h"
#include "app/session/control_states.h"

class QAbstractButton;
class QFrame;

namespace lyrovia::gui {

struct VoiceStrip {
    QFrame* Bevel = nullptr;
    TLedButton* WaveOutMuteButton = nullptr;  // blue: the voice silenced
    TLedButton* MidiOutMuteButton = nullptr;  // yellow: every MIDI channel muted
    TOwnButton* VoiceTrackBtn1 = nullptr;     // the voice's information
    TLedProgress* RecLedLevel = nullptr;
    TRecSlider* WaveOutSlider = nullptr;        // the voice's volume, louder upwards
    QAbstractButton* VoiceTrackBtn2 = nullptr;  // the strip's caption, the voice's information too
};

// The wave output volume's range and start.
inline constexpr int kWaveOutMin = 0, kWaveOutMax = 90, kWaveOutStart = 45;

// Makes the voice strip as the first of panel's row.
void buildVoiceStrip(VoiceStrip& strip, QWidget& panel);

// Shows states on the voice strip (nothing when it is not built yet).
void applyVoiceStripStates(VoiceStrip& strip, const ControlStates& states);

}  // namespace lyrovia::gui
