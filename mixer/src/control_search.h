// Finding the controls of lines by component type and by name.
#pragma once

#include "mixer/src/library_state.h"

#include <optional>
#include <string>

namespace lyrovia::zelmix {

// The control of a type on a destination line: its id, or -1.
int destinationControl(const mixer::Mixer& m, std::uint32_t destination, std::uint32_t controlType);
// The control of a type on the first source line of a component type under a destination: its id, or
// -1 when there is no such line or that line lacks the control.
int sourceControl(const mixer::Mixer& m, std::uint32_t destination, std::uint32_t source,
                  std::uint32_t controlType);
// Among the speakers destination's source lines named exactly `name`, the first that has the control.
int namedSpeakersSourceControl(const mixer::Mixer& m, const std::string& name, std::uint32_t controlType);
// The bounds of the speakers destination's volume control; levels on every line of a mixer are counted
// against it. A mixer without one (a capture-only card) uses `fallback`'s own bounds.
std::optional<Range> levelRange(const mixer::Mixer& m, int fallback = -1);
// The MIDI device named in "Quillon.INI" in the settings folder, or "" when none is named.
std::string midiDeviceName();

}  // namespace lyrovia::zelmix
