#include "mixer/src/level_math.h"

#include <algorithm>

namespace lyrovia::zelmix {

int levelFromRaw(std::uint32_t value, Range range) {
    if (value <= range.minimum) return 0;
    if (value >= range.maximum) return 99;
    // 64 bits: value * 100 must not wrap for ranges wider than the standard fader's.
    const auto level = static_cast<std::uint64_t>(value) * 100 / range.maximum + 1;
    return static_cast<int>(std::clamp<std::uint64_t>(level, 1, 99));
}

std::uint32_t rawFromLevel(int level, Range range) {
    if (level <= 0) return range.minimum;
    if (level > 98) return range.maximum;
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(level) * range.maximum / 100);
}

}  // namespace lyrovia::zelmix
