// Real values become integers by rounding to the nearest, a half going to the even neighbour.
#pragma once

#include <cfenv>
#include <cmath>

namespace lyrovia::gui {

inline int roundHalfEven(double x) {
    // nearbyint honours the current rounding mode; the default one is round-half-even.
    return static_cast<int>(std::nearbyint(x));
}

}  // namespace lyrovia::gui
