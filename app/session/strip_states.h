// What each of the 16 channel strips shows for a state of the session: its mute and solo lamps, its
// volume slider, its activity meter, its hints, and whether the song uses its channel at all. Plain logic.
#pragma once

#include "app/session/channel_tracks.h"
#include "app/session/main_window_state.h"

#include <array>
#include <string>

namespace lyrovia::gui {

struct StripState {
    bool Used = false;  // a track of the song plays the channel; strips of other channels are dimmed
    bool Mute = false, Solo = false;
    int Volume = 0;    // the slider's position: minus the channel's volume offset
    int Activity = 0;  // the meter's level
    std::string InstrumentHint, NumberHint;
    friend bool operator==(const StripState&, const StripState&) = default;
};
using StripStates = std::array<StripState, kStripCount>;

// The program a channel is shown with: the one the engine last reported or the dialog chose, else its
// track's current one; 255 when it has none.
int shownProgram(const MainWindowState& st, const TrackInfos& tracks, int channel);

StripStates stripStates(const MainWindowState& st, const TrackInfos& tracks);

}  // namespace lyrovia::gui
