/*
 * Routes a message box to the installed presenter, or prints it to stderr and picks the answer
 * from the button set. The presenter slot is shared by all threads, and its mutex is held only to
 * copy or swap it.
 */
#include "platform/messages/message_box.h"

#include <cstdio>
#include <mutex>

namespace lyrovia::messages {

namespace {

std::mutex presenterMutex;
MessageBoxPresenter& presenterSlot() {
    static MessageBoxPresenter* slot = new MessageBoxPresenter;
    return *slot;
}

const char* iconWord(unsigned flags) {
    switch (flags & MB_ICONMASK) {
    case MB_ICONERROR:
        return "error";
    case MB_ICONQUESTION:
        return "question";
    case MB_ICONWARNING:
        return "warning";
    case MB_ICONINFORMATION:
        return "information";
    default:
        return "message";
    }
}

}  // namespace

int defaultAnswer(unsigned flags) {
    // Only the low four bits choose the answer: 0x24 masks to 4, MB_YESNO, and gives IDYES.
    switch (flags & MB_BUTTONMASK) {
    case MB_YESNO:
    case MB_YESNOCANCEL:
        return IDYES;
    case MB_RETRYCANCEL:
        return IDRETRY;
    case MB_ABORTRETRYIGNORE:
        return IDABORT;
    default:
        return IDOK;
    }
}

int showMessageBox(Handle owner, const std::string& text, const std::string& caption, unsigned flags) {
    MessageBoxPresenter presenter;
    {
        // The copy is called after the lock is released, because a presenter that raised another
        // box would otherwise deadlock on this mutex.
        std::lock_guard lock(presenterMutex);
        presenter = presenterSlot();
    }
    MessageBoxRequest request{owner, text, caption, flags};
    if (presenter) return presenter(request);
    std::fprintf(stderr, "[%s] %s: %s\n", iconWord(flags), caption.c_str(), text.c_str());
    return defaultAnswer(flags);
}

MessageBoxPresenter setMessageBoxPresenter(MessageBoxPresenter presenter) {
    std::lock_guard lock(presenterMutex);
    MessageBoxPresenter previous = std::move(presenterSlot());
    presenterSlot() = std::move(presenter);
    return previous;
}

}  // namespace lyrovia::messages
