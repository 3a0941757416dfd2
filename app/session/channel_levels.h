// The engine volumes of the 64 channel tables from the master volume and the singer's channel choices.
// Plain logic; GUI thread only.
#pragma once

#include "app/session/song_save_levels.h"

#include <array>
#include <cstdint>

namespace lyrovia::gui {

using ChannelVolumes = std::array<std::int16_t, kChannelTables>;

// A level as the engine's channel volume: level + 60, limited to 0-100 (-128, silent, gives 0).
std::int16_t MapVolume(int level);

// The strip rule (a strip's mute, solo or volume moved): each channel at M + 2 x its volume offset,
// silent (-128) when muted, or when some channel is soloed and it is not; then mapped.
ChannelVolumes stripRuleVolumes(int masterVolume, const ChannelSettingsTable& settings);

// The master rule (the master volume moved while playing): the same with the offset counted once.
ChannelVolumes masterRuleVolumes(int masterVolume, const ChannelSettingsTable& settings);

}  // namespace lyrovia::gui
