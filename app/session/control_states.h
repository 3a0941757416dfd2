// What every control of the main window shows for a state of the session: enabled, checked, caption.
// One rule per control, in one place; the window applies the result after every change. Plain logic.
#pragma once

#include "app/session/file_loaded_type.h"
#include "app/session/main_window_state.h"
#include "app/session/strip_states.h"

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
    bool Preferences = false;
    // Song controls.
    bool TempoSlider = false, KeySlider = false, MasterVolumeSlider = false;
    // Recording and performances.
    bool RecordMenuItem = false, SavePerfMenuItem = false, ClearPerfMenuItem = false;
    bool RecButton = false, RecButtonRecording = false;
    bool SavePfcButton = false, ClearButton = false;
    bool MonitorOn = false;
    std::string MonitorCaption;
    // The echo slider's position (held at 0 during a hardware-mode take, when its label is grey).
    int DelayBar = 0;
    bool EchoLabelGrey = false;
    // The voice strip: its two lamps, the voice's volume and information buttons (while a voice is set),
    // and its level bar.
    bool WaveOutMuteButton = false, MidiOutMuteButton = false;
    bool WaveOutSlider = false, VoiceTrackBtn1 = false, VoiceTrackBtn2 = false;
    int RecLedLevel = 0;
    // The lyrics: the buttons that need words, and the layout buttons (the current layout's is off).
    bool FontButton = false, Font1 = false, MagnifyButton = false, DemagnifyButton = false;
    bool SmallButton = false, MediumButton = false, LargeButton = false;
    TFileLoadedType FileLoaded = TFileLoadedType::none;
    // The channel strips (usable while a song is loaded), from the song's track information.
    bool ChannelStrips = false;
    StripStates Strips;
    friend bool operator==(const ControlStates&, const ControlStates&) = default;
};

ControlStates controlStates(const MainWindowState& st);

}  // namespace lyrovia::gui
