// The program's numbered texts, shown by number from the windows that report through them.
#pragma once

#include <string>

namespace lyrovia::gui {

// Text number id; empty when the table has no such entry.
std::string LoadStringText(int id);

}  // namespace lyrovia::gui
