// Reading and writing one control of a selected side: the request every volume, level and switch
// operation makes.
#pragma once

#include "mixer/src/library_state.h"

#include <optional>
#include <vector>

namespace lyrovia::zelmix {

// The values of a control, or nothing when there is no mixer, the control is -1, or the mixer refuses.
std::optional<std::vector<std::uint32_t>> readControl(mixer::Mixer* m, int controlId, int channels);
bool writeControl(mixer::Mixer* m, int controlId, int channels, const std::vector<std::uint32_t>& values);
// The first value of a read.
std::optional<std::uint32_t> readFirst(mixer::Mixer* m, int controlId, int channels);

}  // namespace lyrovia::zelmix
