// The lyrics font sizes the magnify and demagnify buttons step through.
#pragma once

#include <array>

namespace lyrovia::gui {

constexpr std::array<int, 16> kLyricFontSteps{8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

// The size one step up (or down) from size. A size between steps counts as the step above it; the ends
// stay where they are and a size beyond the largest step is left alone.
constexpr int stepLyricFont(int size, bool up) {
    for (std::size_t i = 0; i < kLyricFontSteps.size(); ++i) {
        if (kLyricFontSteps[i] < size) continue;
        if (up) return kLyricFontSteps[i + 1 < kLyricFontSteps.size() ? i + 1 : i];
        return kLyricFontSteps[i > 0 ? i - 1 : 0];
    }
    return size;
}

}  // namespace lyrovia::gui
