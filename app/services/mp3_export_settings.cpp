#include "app/services/mp3_export_settings.h"

#include "app/preferences/temp_folder.h"
#include "platform/registry/registry.h"

#include <cstdint>

namespace lyrovia::gui {

namespace {

constexpr const char* kCodecValue = "MP3 Export Codec";
constexpr const char* kBitRateValue = "MP3 Export BitRate";
constexpr auto kUser = registry::Root::CurrentUser;

}  // namespace

std::optional<SavedMp3Choice> readSavedMp3Choice() {
    const auto codec = registry::getString(kUser, kPreferencesKey, kCodecValue);
    const auto kbps = registry::getInteger(kUser, kPreferencesKey, kBitRateValue);
    if (!codec || !kbps) return std::nullopt;
    return SavedMp3Choice{*codec, static_cast<int>(*kbps)};
}

bool saveMp3Choice(const SavedMp3Choice& choice) {
    const bool codec = registry::setString(kUser, kPreferencesKey, kCodecValue, choice.codec);
    const bool kbps = registry::setInteger(kUser, kPreferencesKey, kBitRateValue, std::uint32_t(choice.kbps));
    return codec && kbps;
}

}  // namespace lyrovia::gui
