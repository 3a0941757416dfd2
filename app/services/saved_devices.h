// The sound devices the user chose in the preferences, applied to the mixer, the wave library and the
// engine. Runs at start before the engine is initialised (the engine opens its device then) and again
// whenever the preferences window is created or confirmed. GUI thread only.
#pragma once

#include "app/preferences/device_settings.h"

#include <string>

namespace lyrovia::gui {

struct DeviceChoice {
    int input = -1;  // -1: the system's preferred device
    int output = -1;
    std::string outputName;  // what the engine was told
};

// Applies the devices (-1: the preferred one) everywhere: the mixer takes the card of each, the wave
// library the device numbers, the engine the output device's name. False when the mixer could not take
// the recording device.
bool applyDevices(int input, int output);

// Reads the saved device numbers (the preferred devices where none is saved; -1 for a number that no
// longer exists) and applies them.
DeviceChoice applySavedDevicePreferences();

}  // namespace lyrovia::gui
