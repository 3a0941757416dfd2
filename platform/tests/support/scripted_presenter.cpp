#include "platform/tests/support/scripted_presenter.h"

namespace lyrovia::messages {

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
