// Where a song stands in bars, beats and ticks, from the engine's music time (768 per quarter note) and
// the song's own ticks per quarter note. Every bar counts four beats: the read-out does not follow the
// song's time signature.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>

namespace lyrovia::gui {

struct BarReadout {
    std::int32_t tick = 0;  // in the song's ticks, as the lyrics panel counts them
    std::int32_t bar = 0, beat = 0, tickInBeat = 0;
    friend bool operator==(const BarReadout&, const BarReadout&) = default;
};

// Nothing for a song without a division, for the engine's "no time" (a tick of -1) and for a tick too
// large for the lyrics panel.
constexpr std::optional<BarReadout> barReadout(std::int32_t musicTime, std::int32_t division) {
    if (division <= 0) return std::nullopt;
    const std::int64_t tick = static_cast<std::int64_t>(musicTime) * division / 768;
    if (tick == -1 || tick > std::numeric_limits<std::int32_t>::max() ||
        tick < std::numeric_limits<std::int32_t>::min())
        return std::nullopt;
    const auto t = static_cast<std::int32_t>(tick);
    const std::int32_t beats = t / division;
    return BarReadout{t, beats / 4, beats % 4, t % division};
}

}  // namespace lyrovia::gui
