// Prompts for tests: answers dialogs from queues and records what they were opened with.
#pragma once

#include "app/services/prompt_service.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace lyrovia::gui {

// Answers open dialogs from a queue (empty = cancelled) and records their folders; message
// boxes go to the platform presenter, which a messages::ScriptedPresenter answers and records.
class ScriptedPrompts : public PromptService {
public:
    ScriptedPrompts();
    ~ScriptedPrompts() override;
    std::string openFileName(const std::string& folder, const std::string& filter) override;
    std::deque<std::string> fileAnswers;
    std::vector<std::string> dialogFolders;
    std::vector<std::string> openFilters;
    // Several-file open dialogs: answered from fileListAnswers (empty = cancelled); titles recorded.
    std::vector<std::string> openFileNames(const std::string& title, const std::string& folder,
                                           const std::string& filter) override;
    std::deque<std::vector<std::string>> fileListAnswers;
    std::vector<std::string> openTitles;

    // Save dialogs: answers from the queue (empty = cancelled; a filter index of 0 keeps the one offered),
    // and what each dialog was opened with. Font and colour dialogs: nullopt or an empty queue cancels.
    SaveChoice saveFileName(const std::string& folder, const std::string& fileName, const std::string& filter,
                            int filterIndex) override;
    LyricFontChoice chooseFont(const LyricFontChoice& current, bool* ok) override;
    QColor chooseColour(const QColor& current, bool* ok) override;
    std::deque<SaveChoice> saveAnswers;
    std::vector<SaveChoice> saveDialogs;  // folder + name as one path, and the filter index offered
    std::vector<std::string> saveFilters;
    std::deque<std::optional<LyricFontChoice>> fontAnswers;
    std::vector<LyricFontChoice> fontsShown;
    std::deque<std::optional<QColor>> colourAnswers;
    std::vector<QColor> coloursShown;

private:
    PromptService* previous_;

public:
    // Folder choosers: answered from folderAnswers (empty = cancelled); their titles are recorded.
    std::string chooseFolder(const std::string& title, const std::string& startFolder) override;
    std::deque<std::string> folderAnswers;
    std::vector<std::string> folderTitles;

    // Web pages: recorded, never opened.
    void openWebPage(const std::string& url) override;
    std::vector<std::string> webPages;
};

}  // namespace lyrovia::gui
