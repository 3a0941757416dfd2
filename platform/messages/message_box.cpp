#include "platform/messages/message_box.h"

#include <cstdio>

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

ScriptedPresenter::ScriptedPresenter(std::vector<int> answers) : answers_(answers.begin(), answers.end()) {
    previous_ = setMessageBoxPresenter([this](const MessageBoxRequest& r) { return present(r); });
}

ScriptedPresenter::~ScriptedPresenter() { setMessageBoxPresenter(std::move(previous_)); }

void ScriptedPresenter::answerNext(int answer) {
    std::lock_guard lock(mutex_);
    answers_.push_back(answer);
}

std::vector<MessageBoxRequest> ScriptedPresenter::shown() const {
    std::lock_guard lock(mutex_);
    return shown_;
}

std::vector<std::string> ScriptedPresenter::texts() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (const auto& r : shown_)
        out.push_back(r.text);
    return out;
}

int ScriptedPresenter::present(const MessageBoxRequest& request) {
    std::lock_guard lock(mutex_);
    shown_.push_back(request);
    if (answers_.empty()) return defaultAnswer(request.flags);
    int answer = answers_.front();
    answers_.pop_front();
    return answer;
}

}  // namespace lyrovia::messages
