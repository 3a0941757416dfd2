// Keeping the splash on the screen for a moment at start: a wait on the time of day that does not
// run the message loop, so nothing else happens while the main window is not finished. GUI thread only.
#pragma once

#include <cstdint>

namespace lyrovia::gui {

constexpr std::int64_t kSplashMinimumMs = 1000;

// Milliseconds since midnight, local time (it goes back to 0 at midnight).
std::int64_t timeOfDayMs();

// The clock the splash reads; tests replace it (nullptr: back to timeOfDayMs).
using WallClock = std::int64_t (*)();
void setSplashClock(WallClock clock);
std::int64_t splashClock();

// Waits until minimumMs have passed since shownAt (a splashClock() reading), or at once when they have.
// A clock that goes backwards (midnight) ends the wait.
void holdSplash(std::int64_t shownAt, std::int64_t minimumMs = kSplashMinimumMs);

}  // namespace lyrovia::gui
