// Message boxes raised by the libraries and the program go through one presenter hook: a Qt dialog in
// the program, a scripted recorder in tests, standard error when nothing is installed.
#pragma once

#include "platform/messages/messages.h"

#include <functional>
#include <string>

namespace lyrovia::messages {

// Buttons, icons and answers carry the usual message-box values.
enum MessageBoxFlags : unsigned {
    MB_OK = 0x0,
    MB_OKCANCEL = 0x1,
    MB_ABORTRETRYIGNORE = 0x2,
    MB_YESNOCANCEL = 0x3,
    MB_YESNO = 0x4,
    MB_RETRYCANCEL = 0x5,
    MB_ICONERROR = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONWARNING = 0x30,
    MB_ICONINFORMATION = 0x40,
    MB_DEFBUTTON2 = 0x100,  // the second button answers Enter
    MB_BUTTONMASK = 0xF,
    MB_ICONMASK = 0xF0,
};
enum MessageBoxAnswer : int {
    IDOK = 1,
    IDCANCEL = 2,
    IDABORT = 3,
    IDRETRY = 4,
    IDIGNORE = 5,
    IDYES = 6,
    IDNO = 7
};

struct MessageBoxRequest {
    Handle owner = 0;
    std::string text;
    std::string caption;
    unsigned flags = MB_OK;
};

using MessageBoxPresenter = std::function<int(const MessageBoxRequest&)>;

// Shows a message box through the installed presenter and returns the answer. The presenter is
// called on the caller's thread; in the program it must be the GUI thread.
int showMessageBox(Handle owner, const std::string& text, const std::string& caption, unsigned flags);
// Installs a presenter (empty: back to the default, which prints to stderr and answers the first
// button: OK, Yes, Retry or Abort). Returns the previous one.
MessageBoxPresenter setMessageBoxPresenter(MessageBoxPresenter presenter);

// The answer the default presenter gives for a button set.
int defaultAnswer(unsigned flags);

}  // namespace lyrovia::messages
