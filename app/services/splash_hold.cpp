#include "app/services/splash_hold.h"

#include <QTime>

namespace lyrovia::gui {
namespace {
WallClock g_clock = nullptr;
}

std::int64_t timeOfDayMs() { return QTime::currentTime().msecsSinceStartOfDay(); }

void setSplashClock(WallClock clock) { g_clock = clock; }

std::int64_t splashClock() { return g_clock ? g_clock() : timeOfDayMs(); }

void holdSplash(std::int64_t shownAt, std::int64_t minimumMs) {
    for (;;) {
        const std::int64_t now = splashClock();
        if (now < shownAt || now - shownAt >= minimumMs) return;
    }
}

}  // namespace lyrovia::gui
