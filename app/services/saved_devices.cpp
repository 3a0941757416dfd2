#include "app/services/saved_devices.h"

#include "app/services/engine_library.h"
#include "platform/audio/device_service.h"
#include "platform/registry/registry.h"
#include "zelmix32/zelmix32.h"
#include "zelwave/zelwave.h"

#include <QString>

namespace lyrovia::gui {
namespace {

namespace service = audio::service;

// A device number as stored: an integer value, or a string holding a decimal number.
bool readDeviceNumber(const char* name, int& device) {
    const auto value = registry::getValue(registry::Root::CurrentUser, kMixerSettingsKey, name);
    if (!value) return false;
    if (value->type == registry::Value::Type::Integer) {
        device = static_cast<int>(static_cast<std::int32_t>(value->number));
        return true;
    }
    bool ok = false;
    device = QString::fromStdString(value->text).trimmed().toInt(&ok);
    return ok;
}

int savedOrPreferred(const char* name, int (*preferred)(int*)) {
    int device = -1;
    if (readDeviceNumber(name, device)) return device;
    if (preferred(&device) != 0) device = -1;
    return device;
}

}  // namespace

DeviceChoice applySavedDevicePreferences() {
    DeviceChoice choice;
    choice.input = savedOrPreferred(kLastInputValue, service::GetPreferredInputDeviceIndex);
    choice.output = savedOrPreferred(kLastOutputValue, service::GetPreferredOutputDeviceIndex);
    SelectOutputDevice(choice.output);
    SelectInputDevice(choice.input);
    AudioSetPlaybackDevice(choice.output);
    AudioSetRecordingDevice(choice.input);

    if (choice.input < -1 || choice.input >= service::GetNumberOfInputDevices()) choice.input = -1;
    char name[service::kDescriptionChars] = {};
    if (choice.output >= 0 && choice.output < service::GetNumberOfOutputDevices()) {
        choice.outputName =
            service::GetOutputDeviceDescription(choice.output, name) == 0 ? name : "Unknown Device";
    } else {
        choice.output = -1;
        choice.outputName = kDefaultPlaybackName;
    }
    if (engine().zelSetPlaybackDevice) engine().zelSetPlaybackDevice(nullptr, choice.outputName.c_str());
    return choice;
}

}  // namespace lyrovia::gui
