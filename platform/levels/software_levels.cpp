/*
 * Keeps a gain and a mute flag per output line in relaxed atomics, so a reader never waits for a
 * setter.
 */
#include "platform/levels/software_levels.h"

namespace lyrovia::levels {

namespace {
struct Line {
    std::atomic<float> gain{1.0f};
    std::atomic<bool> mute{false};
};
Line lines[2];
Line& line(SoftwareLine l) { return lines[static_cast<int>(l)]; }
}  // namespace

void setGain(SoftwareLine l, float g) {
    if (g < 0.0f) g = 0.0f;
    if (g > 1.0f) g = 1.0f;
    line(l).gain.store(g, std::memory_order_relaxed);
}
float gain(SoftwareLine l) { return line(l).gain.load(std::memory_order_relaxed); }
void setMute(SoftwareLine l, bool m) { line(l).mute.store(m, std::memory_order_relaxed); }
bool muted(SoftwareLine l) { return line(l).mute.load(std::memory_order_relaxed); }
// Muting leaves the stored gain alone, so a line set to 0.5 returns to 0.5 when unmuted.
float effectiveGain(SoftwareLine l) { return muted(l) ? 0.0f : gain(l); }

}  // namespace lyrovia::levels
