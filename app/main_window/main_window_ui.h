// The main window's widgets and menus, built in one place: what each control is, where it sits, its
// range and its look. What the controls do is the window's (it connects them); whether they are on comes
// from the session's state (controlStates). GUI thread only.
#pragma once

#include "app/controls/bitmap_buttons.h"
#include "app/controls/cool_slider.h"
#include "app/controls/lyric_box.h"
#include "app/controls/readouts.h"
#include "app/main_window/channel_strips.h"
#include "app/main_window/voice_strip.h"
#include "app/services/web_pages.h"
#include "app/session/control_states.h"

#include <array>

class QAction;
class QLabel;
class QMainWindow;
class QMenu;

namespace lyrovia::gui {

// The ranges of the song controls, set once when the sliders are made.
struct SliderRange {
    int min, max, start;
};
inline constexpr SliderRange kProgressRange{0, 99, 0};
inline constexpr SliderRange kTempoRange{60, 240, 120};
inline constexpr SliderRange kKeyRange{-127, 127, 0};
inline constexpr SliderRange kMasterVolumeRange{50, 150, 100};
inline constexpr SliderRange kEchoRange{0, 500, 0};
inline constexpr SliderRange kRecordVolumeRange{0, 63, 31};

// The margin around the window's content (none in full screen) and between the lyrics and the strips.
inline constexpr int kChromeMargin = 10;

struct Ui {
    TSimpleBmpButton* PlayButton = nullptr;
    TSimpleBmpButton* PauseButton = nullptr;
    TSimpleBmpButton* StopButton = nullptr;
    TSimpleBmpButton* RewindButton = nullptr;
    TSimpleBmpButton* FForwardButton = nullptr;
    TSimpleBmpButton* ResetPlayHeadButton = nullptr;
    TSimpleBmpButton* OpenButton = nullptr;
    TCoolSliderH* PlaybackProgress = nullptr;
    TCoolSliderH* TempoSlider = nullptr;
    TCoolSliderH* KeySlider = nullptr;
    TCoolSliderH* MasterVolumeSlider = nullptr;
    TTimeBox* MidiTime = nullptr;
    TBarBox* BarBox = nullptr;
    TFileStatusBox* FileStatusDisplay = nullptr;
    TLyricBox* LyricBox1 = nullptr;
    QWidget* LyricPanel = nullptr;
    TSimpleBmpButton* MagnifyButton = nullptr;
    TSimpleBmpButton* DemagnifyButton = nullptr;
    TSimpleBmpButton *SmallButton = nullptr, *MediumButton = nullptr, *LargeButton = nullptr;
    // The column of player controls left of the lyrics, and the channel strips' place below the lyrics.
    QWidget* PlayerControls = nullptr;
    QWidget* Panel5 = nullptr;
    ChannelStrips Strips{};  // made when the first song is loaded
    VoiceStrip Voice{};      // made with them, left of them
    // Recording and the performance: Record, the monitor, the echo and record volume, Save and Clear.
    TRecBmpButton* RecButton = nullptr;
    TMonitorButton* MonitorButton = nullptr;
    TCoolSliderH* DelayBar = nullptr;
    TCoolSliderH* RecVolSlider = nullptr;
    QLabel *EchoLabel = nullptr, *Label7 = nullptr;
    TSimpleBmpButton *SavePfcButton = nullptr, *ClearButton = nullptr;
    TSimpleBmpButton* FontButton = nullptr;
    TSimpleBmpButton* PaintButton = nullptr;
    QLabel* HintLabel = nullptr;
    // Menus. Items whose windows are not part of the program yet are present but disabled (their
    // "absent" property is set).
    QMenu *File1 = nullptr, *PlayMenu = nullptr, *RecordMenu = nullptr, *View1 = nullptr, *Lyrics1 = nullptr,
          *Help = nullptr, *InternetMenu = nullptr, *ExportMenu = nullptr;
    QAction *New1 = nullptr, *Open1 = nullptr, *Save1 = nullptr, *SaveAs1 = nullptr, *Exit1 = nullptr;
    QAction *SaveAsWaveMenu = nullptr, *SaveAsMp3Menu = nullptr, *BurnCDFileMenu = nullptr;
    QAction* Preferences = nullptr;
    QAction *PlayMenuItem = nullptr, *PauseMenuItem = nullptr, *StopMenuItem = nullptr;
    QAction *RewindMenuItem = nullptr, *ForwardMenuItem = nullptr, *RewindToRepMenuItem = nullptr;
    QAction* ResetTempoKeyMenuItem = nullptr;
    QAction *RecordMenuItem = nullptr, *MonitorMenuItem = nullptr, *SavePerfMenuItem = nullptr,
            *ClearPerfMenuItem = nullptr;
    QAction *Playlist1 = nullptr, *NormalSize1 = nullptr, *Maximize1 = nullptr, *FullScreen1 = nullptr;
    QAction *BackgroundColor1 = nullptr, *Font1 = nullptr;
    QAction *HelpTopics1 = nullptr, *HowToUseHelp1 = nullptr, *QuickHelpDemo = nullptr,
            *AudioConfigurationWizard = nullptr, *Shortcutkeys1 = nullptr, *CheckForUpdates = nullptr,
            *N7 = nullptr, *AboutQuillon1 = nullptr;
    std::array<QAction*, 5> MRU{};
    // The Internet menu's items, in the order of kInternetItems.
    std::array<QAction*, kInternetItems.size()> InternetItems{};
};

// Makes every widget and menu of window into ui: the central widget, the menu bar, the window's sizes.
void buildUi(Ui& ui, QMainWindow& window);

// Gives every control the state states says (main_window_controls.cpp). Menu items whose windows the
// program does not have yet stay off.
void applyControlStates(Ui& ui, const ControlStates& states);

}  // namespace lyrovia::gui
