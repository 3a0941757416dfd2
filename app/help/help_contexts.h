// The help context ids the program's windows open help with. The help project gives each one a keyword
// whose id is "context." followed by the number; the collection resolves it to a page.
#pragma once

#include <array>

namespace lyrovia::gui::help {

inline constexpr int kProcessingModeContext = 11;  // the processing mode window's Help!
inline constexpr int kSoftwareBufferContext = 12;  // the software buffer window's Help!

inline constexpr std::array kContexts = {kProcessingModeContext, kSoftwareBufferContext};

}  // namespace lyrovia::gui::help
