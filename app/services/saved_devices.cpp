#include "app/services/saved_devices.h"

#include "app/services/engine_library.h"
#include "zelmix32/zelmix32.h"
#include "zelwave/zelwave.h"

namespace lyrovia::gui {

bool applyDevices(int input, int output) {
    SelectOutputDevice(mixerDeviceFor(DeviceDirection::Playback, output));
    const bool inputTaken = SelectInputDevice(mixerDeviceFor(DeviceDirection::Recording, input)) == 0;
    AudioSetPlaybackDevice(output);
    AudioSetRecordingDevice(input);
    const std::string name = deviceName(DeviceDirection::Playback, output);
    if (engine().zelSetPlaybackDevice) engine().zelSetPlaybackDevice(nullptr, name.c_str());
    return inputTaken;
}

DeviceChoice applySavedDevicePreferences() {
    DeviceChoice choice;
    choice.input = deviceInForce(DeviceDirection::Recording);
    choice.output = deviceInForce(DeviceDirection::Playback);
    choice.outputName = deviceName(DeviceDirection::Playback, choice.output);
    applyDevices(choice.input, choice.output);
    return choice;
}

}  // namespace lyrovia::gui
