// The help service the program's windows call: the help window opened at the index, at the contents, at
// the page of a help context id (help_contexts.h) or at a page by its file name. One help window at a
// time: a later call shows the same window at the new place. It belongs to the calling window (so it
// can be used beside a modal one) and goes with it. A missing or unreadable help collection, or an
// unknown context or page, is reported in a message box; the call then returns false and opens nothing.
// GUI thread only.
#pragma once

#include <QString>

class QWidget;

namespace lyrovia::gui::help {

class THelpWindow;

bool showIndex(QWidget* owner);
// The contents, at the page on how to use help.
bool showContents(QWidget* owner);
bool showContext(QWidget* owner, int contextId);
bool showPage(QWidget* owner, const QString& page);

// The help window shown last, while it is open; nullptr otherwise.
THelpWindow* openHelpWindow();

}  // namespace lyrovia::gui::help
