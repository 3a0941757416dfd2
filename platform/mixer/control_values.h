// The shapes of control values every backend accepts, so that all of them refuse the same requests.
#pragma once

#include "platform/mixer/mixer.h"

#include <cstddef>

namespace lyrovia::mixer {

// How many values a request of `channels` channels moves for this control: one per channel asked for a
// volume or switch, one per item for a selector (which takes channels = 1 only); 0 when refused.
std::size_t valueCount(const Control& control, int channels);
// True when every value lies within the control's bounds.
bool withinBounds(const Control& control, const std::vector<std::uint32_t>& values);
// A single-choice selector must keep exactly one item chosen.
bool validSelection(const Control& control, const std::vector<std::uint32_t>& values);

}  // namespace lyrovia::mixer
