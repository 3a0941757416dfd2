// The names of the 128 General MIDI programs, in program order. Plain data.
#pragma once

#include <array>
#include <string_view>

namespace lyrovia::gui {

inline constexpr int kProgramCount = 128;

// The name of program 0-127; empty for any other number.
std::string_view instrumentName(int program);

}  // namespace lyrovia::gui
