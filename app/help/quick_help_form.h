// The quick help window: the tips of the tips file, one page at a time, with Prev, Next, Close and the
// choice to show it at start. Shown (not modally) from the Help menu and once a second after the start
// while the "SHOW_Lyrovia_TIPS" setting asks for it. It deletes itself when closed. GUI thread only.
#pragma once

#include "app/help/tips_file.h"

#include <QWidget>

#include <optional>

class QCheckBox;
class QLabel;
class QPushButton;
class QTextBrowser;

namespace lyrovia::gui {

constexpr const char* kQuickHelpError =
    "Error! Can not show Quick help demo, reinstalling application may fix the problem";
constexpr const char* kShowTipsValue = "SHOW_Lyrovia_TIPS";
constexpr const char* kLastTipValue = "LAST_TIP_INDEX";

// Whether the quick help is due at start: the setting is nonzero or missing.
bool quickHelpDueAtStart();

class TQuickHelpDemoForm : public QWidget {
    Q_OBJECT

public:
    explicit TQuickHelpDemoForm(QWidget* owner = nullptr);

    // Reads the tips file of the program's folder and shows the window on its tip: the one after the tip
    // shown last, or the last tip when none was shown yet. False (the window not shown) when the file,
    // its count, the tip or its page is missing.
    bool open();

    void NextTipButtonClick();
    void PrevTipButtonClick();

    int currentTip() const { return current_; }
    int tipCount() const { return tips_ ? tips_->count() : 0; }

    QLabel* CurrentTipCountLabel = nullptr;
    QLabel* CurrentTipLabel = nullptr;
    QTextBrowser* WebBrowser = nullptr;
    QPushButton *PrevTipButton = nullptr, *NextTipButton = nullptr, *CloseButton = nullptr;
    QCheckBox* DoNotShowAgainCheckBox = nullptr;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    // Shows tip k; false when it cannot be read or its page is missing.
    bool showTip(int k);
    // Next and Prev: a tip that cannot be shown ends the window with the error.
    void moveTo(int k);

    std::optional<TipsFile> tips_;
    int current_ = 0;
};

// The Help menu's command: a new quick help window, or the error box when it cannot be shown.
void showQuickHelpDemo(QWidget* owner);

}  // namespace lyrovia::gui
