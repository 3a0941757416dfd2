// The application's icon, for the windows and the About box. GUI thread only.
#pragma once

#include <QIcon>

namespace lyrovia::gui {

// The icon drawn from our SVG; where Qt cannot read SVG (its SVG image plug-in is not installed) a
// painted stand-in with the same colours, so a window never goes without one.
QIcon applicationIcon();

}  // namespace lyrovia::gui
