#include "app/preferences/device_settings.h"

#include "platform/audio/device_service.h"
#include "platform/registry/registry.h"
#include "zelmix32/zelmix32.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>

namespace lyrovia::gui {
namespace {

namespace service = audio::service;
constexpr auto kUser = registry::Root::CurrentUser;

bool recording(DeviceDirection d) { return d == DeviceDirection::Recording; }

int deviceCount(DeviceDirection d) {
    return recording(d) ? service::GetNumberOfInputDevices() : service::GetNumberOfOutputDevices();
}

// 0 and the name, else nonzero.
int describe(DeviceDirection d, int device, char* text) {
    return recording(d) ? service::GetInputDeviceDescription(device, text)
                        : service::GetOutputDeviceDescription(device, text);
}

int preferredDevice(DeviceDirection d) {
    int device = -1;
    const int result = recording(d) ? service::GetPreferredInputDeviceIndex(&device)
                                    : service::GetPreferredOutputDeviceIndex(&device);
    return result == 0 ? device : -1;
}

const char* valueName(DeviceDirection d) { return recording(d) ? kLastInputValue : kLastOutputValue; }
const char* defaultName(DeviceDirection d) {
    return recording(d) ? kDefaultRecordingName : kDefaultPlaybackName;
}

std::string lowerTrimmed(std::string text) {
    const auto begin = text.find_first_not_of(" \t\r\n\v\f");
    if (begin == std::string::npos) return {};
    text = text.substr(begin, text.find_last_not_of(" \t\r\n\v\f") - begin + 1);
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

}  // namespace

std::vector<DeviceEntry> deviceEntries(DeviceDirection direction) {
    std::vector<DeviceEntry> entries;
    const int count = deviceCount(direction);
    if (count <= 0) return entries;
    for (int i = 0; i < count; ++i) {
        char name[service::kDescriptionChars] = {};
        entries.push_back({i, describe(direction, i, name) == 0 ? name : kUnknownDeviceName, false});
    }
    entries.push_back({preferredDevice(direction), defaultName(direction), true});
    return entries;
}

int entryIndexFor(const std::vector<DeviceEntry>& entries, std::optional<int> device) {
    if (entries.empty()) return -1;
    if (device && *device >= 0)
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (!entries[i].isDefault && entries[i].number == *device) return static_cast<int>(i);
    return static_cast<int>(entries.size()) - 1;
}

int savedNumberOf(const DeviceEntry& entry) { return entry.isDefault ? -1 : entry.number; }

std::optional<int> savedDevice(DeviceDirection direction) {
    const auto value = registry::getValue(kUser, kMixerSettingsKey, valueName(direction));
    if (!value) return std::nullopt;
    // Integers are kept as 32-bit unsigned values: -1 goes in as its two's complement.
    if (value->type == registry::Value::Type::Integer) return static_cast<std::int32_t>(value->number);
    const std::string text = lowerTrimmed(value->text);
    int device = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), device);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return device;
}

bool saveDevices(int input, int output) {
    const bool in =
        registry::setInteger(kUser, kMixerSettingsKey, kLastInputValue, static_cast<std::uint32_t>(input));
    const bool out =
        registry::setInteger(kUser, kMixerSettingsKey, kLastOutputValue, static_cast<std::uint32_t>(output));
    return in && out;
}

int deviceInForce(DeviceDirection direction) {
    const auto saved = savedDevice(direction);
    if (!saved) return preferredDevice(direction);
    return *saved >= 0 && *saved < deviceCount(direction) ? *saved : -1;
}

std::string deviceName(DeviceDirection direction, int device) {
    char name[service::kDescriptionChars] = {};
    if (device < 0 || device >= deviceCount(direction)) return defaultName(direction);
    return describe(direction, device, name) == 0 ? name : kUnknownDeviceName;
}

int mixerDeviceFor(DeviceDirection direction, int device) {
    const int mixers = recording(direction) ? GetNumberOfInputDevices() : GetNumberOfOutputDevices();
    if (mixers <= 0) return -1;
    if (device < 0) device = preferredDevice(direction);
    char text[service::kDescriptionChars] = {};
    if (device < 0 || describe(direction, device, text) != 0) return 0;
    const std::string wave = lowerTrimmed(text);
    int startsWave = -1;
    for (int m = 0; m < mixers; ++m) {
        char mixerText[service::kDescriptionChars] = {};
        const int got = recording(direction) ? GetInputDeviceDescription(m, mixerText)
                                             : GetOutputDeviceDescription(m, mixerText);
        if (got != 0) continue;
        const std::string name = lowerTrimmed(mixerText);
        if (name.empty()) continue;
        if (name == wave) return m;
        if (startsWave < 0 && wave.compare(0, name.size(), name) == 0) startsWave = m;
    }
    return startsWave >= 0 ? startsWave : 0;
}

}  // namespace lyrovia::gui
