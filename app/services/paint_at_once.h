// Showing a window that must be on the screen before the caller goes on without the message loop (the
// splash while the main window is made, the busy notice while a song loads). GUI thread only.
#pragma once

class QWidget;

namespace lyrovia::gui {

// Shows w and paints it now. A window system that maps windows asynchronously gets a short while
// (without user input) to expose it first; where windows are exposed at once nothing else runs.
void showAndPaintAtOnce(QWidget* w);

}  // namespace lyrovia::gui
