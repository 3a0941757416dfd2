// The sound devices the user chose in the preferences, applied to the mixer, the wave library and the
// engine. Runs at start before the engine is initialised (the engine opens its device then) and again
// whenever the preferences window is created. GUI thread only.
#pragma once

#include <string>

namespace lyrovia::gui {

constexpr const char* kMixerSettingsKey = "Software\\Tolvane\\Lyrovia\\Mixer Settings Section";
constexpr const char* kLastInputValue = "Last Input Device Selected";
constexpr const char* kLastOutputValue = "Last Output Device Selected";
constexpr const char* kDefaultPlaybackName = "Default Playback Device";

struct DeviceChoice {
    int input = -1;  // -1: the system's preferred device
    int output = -1;
    std::string outputName;  // what the engine was told
};

// Reads the saved device numbers (the preferred devices where none is saved), selects them on the mixer
// and the wave library, and names the output device to the engine. A saved number that no longer exists
// counts as -1 and the engine keeps its default device.
DeviceChoice applySavedDevicePreferences();

}  // namespace lyrovia::gui
