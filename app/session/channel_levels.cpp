/*
 * Both public rules run one shared loop over the channel settings and differ only in the weight
 * given to a channel's volume offset.
 */
#include "app/session/channel_levels.h"

#include <algorithm>

namespace lyrovia::gui {

namespace {
constexpr int kSilent = -128;

ChannelVolumes ruleVolumes(int masterVolume, const ChannelSettingsTable& settings, int offsetWeight) {
    const int m = masterTerm(masterVolume);
    const bool anySolo =
        std::any_of(settings.begin(), settings.end(), [](const ChannelSetting& c) { return c.Solo; });
    ChannelVolumes volumes{};
    for (std::size_t j = 0; j < settings.size(); ++j) {
        const ChannelSetting& c = settings[j];
        // Once some channel is soloed the mute flags are not read, so a channel both muted and
        // soloed is heard.
        const bool heard = anySolo ? c.Solo != 0 : c.Mute == 0;
        // With m at 10 and an offset of 5, weight 2 gives 20, mapped to 80; weight 1 gives 15,
        // mapped to 75.
        volumes[j] = MapVolume(heard ? m + offsetWeight * c.VolumeOffset : kSilent);
    }
    return volumes;
}
}  // namespace

std::int16_t MapVolume(int level) { return static_cast<std::int16_t>(std::clamp(level + 60, 0, 100)); }

ChannelVolumes stripRuleVolumes(int masterVolume, const ChannelSettingsTable& settings) {
    return ruleVolumes(masterVolume, settings, 2);
}

ChannelVolumes masterRuleVolumes(int masterVolume, const ChannelSettingsTable& settings) {
    return ruleVolumes(masterVolume, settings, 1);
}

}  // namespace lyrovia::gui
