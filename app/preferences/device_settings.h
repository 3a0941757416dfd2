// The sound devices the user chose: the lists the preferences offer, the numbers kept in the settings, and
// which mixer device belongs to a wave device. Device numbers are the wave devices' numbers 0 ... n-1
// (the device service's, which the wave library takes too); -1 stands for the system's preferred device.
// The mixer lists the cards by its own numbers, so a wave device is given to it as the card that plays
// it. No Qt; any one thread at a time.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace lyrovia::gui {

constexpr const char* kMixerSettingsKey = "Software\\Tolvane\\Lyrovia\\Mixer Settings Section";
constexpr const char* kLastInputValue = "Last Input Device Selected";
constexpr const char* kLastOutputValue = "Last Output Device Selected";
constexpr const char* kDefaultPlaybackName = "Default Playback Device";
constexpr const char* kDefaultRecordingName = "Default Recording Device";
constexpr const char* kUnknownDeviceName = "Unknown Device";

enum class DeviceDirection { Recording, Playback };

struct DeviceEntry {
    int number = -1;
    std::string name;
    bool isDefault = false;  // the last entry: the system's preferred device
    friend bool operator==(const DeviceEntry&, const DeviceEntry&) = default;
};

// Every device of the direction by number (one the service cannot name is "Unknown Device"), then the
// default entry, whose number is the preferred device's (-1 when the service cannot tell). Empty when
// there is no device at all.
std::vector<DeviceEntry> deviceEntries(DeviceDirection direction);
// The entry that shows device: its own entry, else (-1, nothing saved, a device that is gone) the default
// entry; -1 for an empty list.
int entryIndexFor(const std::vector<DeviceEntry>& entries, std::optional<int> device);
// The number an entry is kept as: the device's own, -1 for the default entry (which follows the system's
// choice, whatever device that is later).
int savedNumberOf(const DeviceEntry& entry);

// The saved number; nullopt when none is saved or it is not a number.
std::optional<int> savedDevice(DeviceDirection direction);
bool saveDevices(int input, int output);

// The number in force: the saved one, else the preferred device's (-1 when there is none).
int deviceInForce(DeviceDirection direction);

// The name of a wave device (the preferred one for -1); kDefaultPlaybackName / kDefaultRecordingName when
// device is not a device of the list.
std::string deviceName(DeviceDirection direction, int device);

// The mixer device that controls wave device `device` (-1: the preferred device): the mixer device of the
// same name (the mixer may shorten names, so a mixer name that starts the wave name counts), else the
// mixer's first device, which on a desktop is the sound server that every stream plays through. -1 when
// the mixer has no device.
int mixerDeviceFor(DeviceDirection direction, int device);

}  // namespace lyrovia::gui
