// Message boxes whose text comes from the program's string table. GUI thread only.
#pragma once

#include "platform/messages/messages.h"

#include <string>
#include <vector>

namespace lyrovia::gui {

// Fills the "%s" and "%d" places of a table text with arguments, in order ("%%" is a percent sign). The
// arguments are only ever text: a "%" inside one is not a place, and missing arguments leave nothing.
std::string formatStringText(const std::string& text, const std::vector<std::string>& arguments);

// Shows text id (formatted with arguments when any are given) in an error box with the program's
// caption. An id without text shows nothing.
void ShowStringError(int id, const std::vector<std::string>& arguments = {}, messages::Handle owner = 0);
// The same with the given buttons and icon; returns the answer, or 0 when nothing was shown.
int ShowStringMessage(int id, const std::vector<std::string>& arguments, unsigned flags,
                      messages::Handle owner = 0);

}  // namespace lyrovia::gui
