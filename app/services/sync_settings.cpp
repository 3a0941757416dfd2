#include "app/services/sync_settings.h"

#include "app/preferences/temp_folder.h"
#include "platform/ini/ini_file.h"
#include "platform/registry/registry.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <optional>

namespace lyrovia::gui {

namespace {

constexpr const char* kUseSameValue = "USE_SAME_SETTINGS";
constexpr const char* kSharedDistance = "SYNC_SLIDER1";
constexpr const char* kSharedAdjust = "SYNC_SLIDER2";
constexpr const char* kDistanceKey = "Slider1";
constexpr const char* kAdjustKey = "Slider2";
constexpr auto kUser = registry::Root::CurrentUser;

// A stored slider position: missing is 0; anything but a whole number is a failure (nullopt).
std::optional<int> position(const std::optional<std::string>& text, int limit) {
    if (!text) return 0;
    long long v = 0;
    const char* end = text->data() + text->size();
    const auto [stop, ec] = std::from_chars(text->data(), end, v);
    if (ec != std::errc() || stop != end) return std::nullopt;
    return static_cast<int>(std::clamp<long long>(v, -limit, limit));
}

// The registry keeps integers as 32-bit unsigned values: a negative position goes in as its two's
// complement and is read back as a signed number.
std::optional<std::string> sharedValue(const char* name) {
    const auto value = registry::getValue(kUser, kPreferencesKey, name);
    if (!value) return std::nullopt;
    if (value->type == registry::Value::Type::Integer)
        return std::to_string(static_cast<std::int32_t>(value->number));
    return value->text;
}

std::optional<std::string> iniValue(const std::string& iniFile, const std::string& section, const char* key) {
    // A default no stored value can hold tells a missing key from one that is there.
    constexpr const char* kMissing = "\n";
    std::string text = ini::readString(iniFile, section, key, kMissing);
    if (text == kMissing) return std::nullopt;
    return text;
}

SyncRead readPair(const std::optional<std::string>& distance, const std::optional<std::string>& adjust) {
    SyncRead r;
    const auto d = position(distance, kPlaybackDistanceLimit);
    const auto a = position(adjust, kRewindAdjustLimit);
    r.failed = !d || !a;
    // A pair that cannot be read is not used in part: both count as 0.
    if (!r.failed) r.sliders = {*d, *a};
    return r;
}

}  // namespace

bool isPerformanceFile(const std::string& path) {
    if (path.size() < 4) return false;
    std::string ext = path.substr(path.size() - 4);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".pfc";
}

SyncRead readSyncSettings(const std::string& iniFile, const std::string& openFile) {
    if (registry::getString(kUser, kPreferencesKey, kUseSameValue).value_or("") == "1") {
        SyncRead r = readPair(sharedValue(kSharedDistance), sharedValue(kSharedAdjust));
        r.useSame = true;
        return r;
    }
    if (!isPerformanceFile(openFile)) return {};
    return readPair(iniValue(iniFile, openFile, kDistanceKey), iniValue(iniFile, openFile, kAdjustKey));
}

bool writeSyncSettings(const std::string& iniFile, const std::string& openFile, bool useSame,
                       const SyncSliders& sliders) {
    bool ok = registry::setString(kUser, kPreferencesKey, kUseSameValue, useSame ? "1" : "0");
    if (useSame) {
        ok = registry::setInteger(kUser, kPreferencesKey, kSharedDistance,
                                  static_cast<std::uint32_t>(sliders.playbackDistance)) &&
             ok;
        ok = registry::setInteger(kUser, kPreferencesKey, kSharedAdjust,
                                  static_cast<std::uint32_t>(sliders.rewindAdjust)) &&
             ok;
    } else if (isPerformanceFile(openFile)) {
        ok =
            ini::writeString(iniFile, openFile, kDistanceKey, std::to_string(sliders.playbackDistance)) && ok;
        ok = ini::writeString(iniFile, openFile, kAdjustKey, std::to_string(sliders.rewindAdjust)) && ok;
    }
    return ok;
}

}  // namespace lyrovia::gui
