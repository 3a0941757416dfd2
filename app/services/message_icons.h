// The message boxes' icons. A desktop's icon theme may lack the standard dialog icons, or offer ones this
// program cannot draw, and a box then shows none; these are painted by our own code instead. GUI thread.
#pragma once

#include <QMessageBox>
#include <QPixmap>

namespace lyrovia::gui {

// True when pixmap has at least one pixel that is not fully transparent.
bool showsSomething(const QPixmap& pixmap);

// Our own icon for a message box: a red disc with a cross (error), an amber triangle with "!" (warning),
// a blue disc with "i" (information) or "?" (question); a null pixmap for NoIcon.
QPixmap paintedMessageIcon(QMessageBox::Icon icon, int size);

}  // namespace lyrovia::gui
