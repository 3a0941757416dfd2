// The program's message-box presenter: every message box raised through platform/messages (by the
// program or a library) becomes a QMessageBox on the GUI thread, with the requested icon and buttons,
// over the window the owner handle is bound to.
#pragma once

#include "platform/messages/message_box.h"

namespace lyrovia::gui {

// Installs the presenter. Call on the GUI thread once the QApplication exists. A box requested from
// another thread is shown on the GUI thread while the caller waits for the answer, so the GUI thread
// must never wait for a thread that may raise one.
void installQtMessageBoxPresenter();
// Shows one request; GUI thread only. Returns the answer as an ID* value.
int presentMessageBox(const messages::MessageBoxRequest& request);

}  // namespace lyrovia::gui
