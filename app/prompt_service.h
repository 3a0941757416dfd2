// Every modal question of the program goes through one prompt service: message boxes (through the
// platform's presenter hook, so library boxes and ours look alike) and file dialogs. The program installs
// the Qt one; tests install a scripted one and assert the texts. GUI thread only.
#pragma once

#include "app/lyric_font_dialog.h"
#include "platform/messages/message_box.h"

#include <QColor>
#include <QFont>

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace lyrovia::gui {

constexpr const char* kCaption = "Tolvane Lyrovia";

class PromptService {
public:
    virtual ~PromptService() = default;
    // A message box over owner; returns the ID* answer.
    virtual int message(messages::Handle owner, const std::string& text, const std::string& caption,
                        unsigned flags);
    // An open dialog; empty when cancelled. filter uses "Name|pattern;pattern|..." pairs.
    virtual std::string openFileName(const std::string& folder, const std::string& filter) = 0;

    // A save dialog that asks nothing itself (no overwrite question, no default extension). filterIndex
    // counts the filter's pairs from 1. Cancelled: an empty name.
    struct SaveChoice {
        std::string fileName;
        int filterIndex = 1;
    };
    virtual SaveChoice saveFileName(const std::string& folder, const std::string& fileName,
                                    const std::string& filter, int filterIndex) = 0;
    // The lyrics font dialog (font and colour) and the colour dialog; *ok tells whether the user confirmed
    // (the result is then the choice, else current).
    virtual LyricFontChoice chooseFont(const LyricFontChoice& current, bool* ok) = 0;
    virtual QColor chooseColour(const QColor& current, bool* ok) = 0;
    // A folder chooser (file-system folders only) titled title, opened at startFolder; empty when
    // cancelled.
    virtual std::string chooseFolder(const std::string& title, const std::string& startFolder) = 0;
    // Opens url in the user's web browser; the browser is started and not waited for.
    virtual void openWebPage(const std::string& url) = 0;
};

// The service in use (the Qt one unless a test installed another).
PromptService& prompts();
// Installs service (nullptr: back to the Qt one); returns the previous one.
PromptService* setPromptService(PromptService* service);

// Shorthand for a message with the program's caption.
int ask(messages::Handle owner, const std::string& text, unsigned flags);

// For tests: answers open dialogs from a queue (empty = cancelled) and records their folders; message
// boxes go to the platform presenter, which a messages::ScriptedPresenter answers and records.
class ScriptedPrompts : public PromptService {
public:
    ScriptedPrompts();
    ~ScriptedPrompts() override;
    std::string openFileName(const std::string& folder, const std::string& filter) override;
    std::deque<std::string> fileAnswers;
    std::vector<std::string> dialogFolders;
    std::vector<std::string> openFilters;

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
