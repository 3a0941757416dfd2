/*
 * Stands in for the dialogs while a test runs: constructing the object installs it as the prompt
 * service, and destroying it puts the earlier one back. Each call first records what it was given,
 * then takes the front of its own answer queue, so answers are used in the order queued and a
 * cancelled dialog is still recorded. No call waits for input.
 */
#include "app/tests/support/scripted_prompts.h"

#include <utility>

namespace lyrovia::gui {

// Nested instances must be destroyed in reverse order, since each restores the service it
// replaced.
ScriptedPrompts::ScriptedPrompts() : previous_(setPromptService(this)) {}
ScriptedPrompts::~ScriptedPrompts() { setPromptService(previous_); }

namespace {
// The next scripted answer, if the test queued one.
template <typename T> std::optional<T> nextAnswer(std::deque<T>& answers) {
    if (answers.empty()) return std::nullopt;
    T answer = std::move(answers.front());
    answers.pop_front();
    return answer;
}
// A dialog that reports whether it was confirmed: the answer when one was queued, else cancelled.
template <typename T> T confirmedAnswer(std::deque<std::optional<T>>& answers, const T& current, bool* ok) {
    // Two optionals collapse into one here: an empty queue and a queued nullopt both become
    // nullopt. Either way ok is false and the caller gets current back.
    const std::optional<T> answer = nextAnswer(answers).value_or(std::nullopt);
    if (ok) *ok = answer.has_value();
    return answer.value_or(current);
}
}  // namespace

std::string ScriptedPrompts::openFileName(const std::string& folder, const std::string& filter) {
    dialogFolders.push_back(folder);
    openFilters.push_back(filter);
    return nextAnswer(fileAnswers).value_or(std::string());
}

std::vector<std::string> ScriptedPrompts::openFileNames(const std::string& title, const std::string& folder,
                                                        const std::string& filter) {
    openTitles.push_back(title);
    dialogFolders.push_back(folder);
    openFilters.push_back(filter);
    return nextAnswer(fileListAnswers).value_or(std::vector<std::string>());
}

PromptService::SaveChoice ScriptedPrompts::saveFileName(const std::string& folder,
                                                        const std::string& fileName,
                                                        const std::string& filter, int filterIndex) {
    // Joined without a separator, so folder must already end in one.
    saveDialogs.push_back({folder + fileName, filterIndex});
    saveFilters.push_back(filter);
    const std::optional<SaveChoice> queued = nextAnswer(saveAnswers);
    if (!queued) return {};
    SaveChoice answer = *queued;
    // With filter 2 offered, a queued index of 0 returns 2, while a queued 3 stays 3.
    if (answer.filterIndex == 0) answer.filterIndex = filterIndex;
    return answer;
}

LyricFontChoice ScriptedPrompts::chooseFont(const LyricFontChoice& current, bool* ok) {
    fontsShown.push_back(current);
    return confirmedAnswer(fontAnswers, current, ok);
}

QColor ScriptedPrompts::chooseColour(const QColor& current, bool* ok) {
    coloursShown.push_back(current);
    return confirmedAnswer(colourAnswers, current, ok);
}

// The start folder is ignored and does not reach dialogFolders.
std::string ScriptedPrompts::chooseFolder(const std::string& title, const std::string&) {
    folderTitles.push_back(title);
    return nextAnswer(folderAnswers).value_or(std::string());
}

void ScriptedPrompts::openWebPage(const std::string& url) { webPages.push_back(url); }

}  // namespace lyrovia::gui
