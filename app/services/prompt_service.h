// Every modal question of the program goes through one prompt service: message boxes (through the
// platform's presenter hook, so library boxes and ours look alike) and file dialogs. The program installs
// the Qt one; tests install a scripted one and assert the texts. GUI thread only.
#pragma once

#include "app/dialogs/lyric_font_dialog.h"
#include "platform/messages/message_box.h"

#include <QColor>
#include <QFont>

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
    // An open dialog that takes several existing files, titled title; empty when cancelled.
    virtual std::vector<std::string> openFileNames(const std::string& title, const std::string& folder,
                                                   const std::string& filter) = 0;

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

}  // namespace lyrovia::gui
