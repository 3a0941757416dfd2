// A message-box presenter for tests: records every request and answers from a script.
#pragma once

#include "platform/messages/message_box.h"

#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace lyrovia::messages {

// Answers from the script (IDOK / the first button when the script has run out). Installs itself for its
// lifetime and puts the previous presenter back when it goes.
class ScriptedPresenter {
public:
    explicit ScriptedPresenter(std::vector<int> answers = {});
    ~ScriptedPresenter();
    ScriptedPresenter(const ScriptedPresenter&) = delete;
    ScriptedPresenter& operator=(const ScriptedPresenter&) = delete;

    void answerNext(int answer);
    std::vector<MessageBoxRequest> shown() const;
    std::vector<std::string> texts() const;

private:
    int present(const MessageBoxRequest& request);
    mutable std::mutex mutex_;
    std::deque<int> answers_;
    std::vector<MessageBoxRequest> shown_;
    MessageBoxPresenter previous_;
};

}  // namespace lyrovia::messages
