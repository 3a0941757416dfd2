// The 16 channel strips under the lyrics: for each MIDI channel a mute lamp, a solo lamp, an instrument
// button, an activity meter, a volume slider and the channel's number, with the row names at the right.
// Built once a song is loaded; what they show comes from the session (stripStates). GUI thread only.
#pragma once

#include "app/controls/cool_slider_v.h"
#include "app/controls/led_controls.h"
#include "app/controls/own_button.h"
#include "app/session/strip_states.h"

#include <array>

class QAbstractButton;
class QFrame;

namespace lyrovia::gui {

struct ChannelStrip {
    QFrame* Bevel = nullptr;
    TLedButton* MuteTrack = nullptr;  // blue
    TLedButton* SoloTrack = nullptr;  // yellow
    TOwnButton* InfoTrack = nullptr;  // the instrument dialog
    TLedProgress* volLEDTrack = nullptr;
    TCoolSliderV* volTrack = nullptr;        // -32 (loudest, at the top) to 31
    QAbstractButton* MasterTrack = nullptr;  // " 1" ... "16": the channel information
};
using ChannelStrips = std::array<ChannelStrip, kStripCount>;

// The height of the meters and sliders, and the size of the lamps and buttons, shared by the voice strip.
inline constexpr int kStripMeterHeight = 76, kStripLampSize = 20;

// The volume slider's range and start.
inline constexpr int kStripVolumeMin = -32, kStripVolumeMax = 31;

// A caption on a strip's own background that reports clicks (the strips' numbers).
QAbstractButton* makeStripCaption(const QString& caption, QWidget* parent);

// Makes the strips and the row names in panel (the strips' place), laid out left to right.
void buildChannelStrips(ChannelStrips& strips, QWidget& panel);

// Shows states on the strips (nothing when they are not built yet). Only what changed is touched: the
// meters move 33 times a second.
void applyStripStates(ChannelStrips& strips, const StripStates& states);

}  // namespace lyrovia::gui
