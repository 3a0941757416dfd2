// What every control of the main window shows for a state of the session: enabled, checked, caption.
// One rule per control, in one place; the window applies the result after every change. Plain logic.
#pragma once

#include "app/session/file_loaded_type.h"
#include "app/session/main_window_state.h"

#include <string>

namespace lyrovia::gui {

struct ControlStates {
    // Transport: the buttons and their menu items (the 800 ms check may turn buttons off on its own).
    bool PlayButton = false, PlayMenuItem = false;
    bool PauseButton = false, PauseMenuItem = false;
    bool StopButton = false, StopMenuItem = false;
    bool RewindButton = false, RewindMenuItem = false;
    bool FForwardButton = false, ForwardMenuItem = false;
    bool ResetPlayHeadButton = false, RewindToRepMenuItem = false;
    bool PlaybackProgress = false;
    // File commands and what they keep off while a song plays.
    bool New1 = false, Open1 = false, OpenButton = false, Save1 = false, SaveAs1 = false;
    bool RecentFiles = false;
    bool SaveAsWaveMenu = false, SaveAsMp3Menu = false, BurnCDFileMenu = false;
    bool AudioConfigurationWizard = false;
    // Song controls.
    bool TempoSlider = false, KeySlider = false, MasterVolumeSlider = false;
    // Recording and performances.
    bool RecordMenuItem = false, SavePerfMenuItem = false, ClearPerfMenuItem = false;
    std::string MonitorCaption;
    // The lyrics: the buttons that need words, and the layout buttons (the current layout's is off).
    bool FontButton = false, Font1 = false, MagnifyButton = false, DemagnifyButton = false;
    bool SmallButton = false, MediumButton = false, LargeButton = false;
    TFileLoadedType FileLoaded = TFileLoadedType::none;
    friend bool operator==(const ControlStates&, const ControlStates&) = default;
};

ControlStates controlStates(const MainWindowState& st);

}  // namespace lyrovia::gui
