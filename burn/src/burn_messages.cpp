/*
 * Wraps the platform's message box for the library: an error box whose answer is ignored, and a
 * question giving true only for Yes.
 */
#include "burn/src/burn_messages.h"

#include "platform/messages/message_box.h"

namespace lyrovia::discora {

void showError(const std::string& text, const char* caption) {
    messages::showMessageBox(0, text, caption, messages::MB_OK | messages::MB_ICONERROR);
}

bool askYesNo(const std::string& text) {
    return messages::showMessageBox(0, text, "", messages::MB_YESNO | messages::MB_ICONQUESTION) ==
           messages::IDYES;
}

}  // namespace lyrovia::discora
