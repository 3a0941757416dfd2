// Levels 0-99 against a control's range: the maximum alone scales, the minimum only marks level 0.
#pragma once

#include "mixer/src/library_state.h"

namespace lyrovia::zelmix {

int levelFromRaw(std::uint32_t value, Range range);
std::uint32_t rawFromLevel(int level, Range range);

}  // namespace lyrovia::zelmix
