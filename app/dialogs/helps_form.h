// The help text window: a text file from the program's folder, read-only, under a caption the caller
// gives, closed with its Close button. The settings windows show their steps' help through it. GUI
// thread only.
#pragma once

#include <QDialog>

#include <string>

class QPlainTextEdit;
class QPushButton;

namespace lyrovia::gui {

// The caption the audio configuration wizard's help shows under.
inline constexpr const char* kWizardHelpCaption = "Audio Configuration Wizard Help";

class THelpsForm : public QDialog {
    Q_OBJECT

public:
    explicit THelpsForm(QWidget* owner = nullptr);

    // Reads fileName from the program's folder into the text box, titled caption. A file that cannot be
    // read is told to the user (its path and the system's reason) and leaves the text box as it was;
    // false then.
    bool loadFile(const std::string& fileName, const std::string& caption = kWizardHelpCaption);
    // loadFile, then shows the window modally when the file could be read.
    void showHelp(const std::string& fileName, const std::string& caption = kWizardHelpCaption);

    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* CloseButton = nullptr;
};

// A help text window of owner's showing fileName under caption, modally; gone when closed.
void showHelpText(QWidget* owner, const std::string& fileName, const std::string& caption);

}  // namespace lyrovia::gui
