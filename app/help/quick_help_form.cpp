/*
 * Shows numbered tips, one local page at a time, and keeps two values in the user's registry
 * settings: the tip shown last and whether to open at program start. showQuickHelpDemo creates the
 * form and calls open, which reads the tips file and picks the tip to begin with. Next and Prev go
 * through moveTo to showTip, where current_, the labels and the stored number change together.
 */
#include "app/help/quick_help_form.h"

#include "app/services/program_folder.h"
#include "app/services/prompt_service.h"
#include "app/services/web_pages.h"
#include "platform/registry/registry.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace lyrovia::gui {
namespace {

std::optional<std::uint32_t> setting(const char* name) {
    return registry::getInteger(registry::Root::CurrentUser, kSettingsKey, name);
}
void writeSetting(const char* name, std::uint32_t value) {
    registry::setInteger(registry::Root::CurrentUser, kSettingsKey, name, value);
}

}  // namespace

// A value that was never written counts as 1, so the tips appear until the user turns them off.
bool quickHelpDueAtStart() { return setting(kShowTipsValue).value_or(1) != 0; }

TQuickHelpDemoForm::TQuickHelpDemoForm(QWidget* owner) : QWidget(owner, Qt::Window) {
    setObjectName("QuickHelpDemoForm");
    setWindowTitle("Quick Help Demo");
    setAttribute(Qt::WA_DeleteOnClose);
    resize(623, 617);

    auto* layout = new QVBoxLayout(this);
    auto* heading = new QHBoxLayout;
    heading->setSpacing(5);
    CurrentTipCountLabel = new QLabel(this);
    CurrentTipLabel = new QLabel(this);
    QFont bold = CurrentTipLabel->font();
    bold.setBold(true);
    CurrentTipCountLabel->setFont(bold);
    CurrentTipLabel->setFont(bold);
    heading->addWidget(CurrentTipCountLabel);
    heading->addWidget(CurrentTipLabel, 1);
    layout->addLayout(heading);
    WebBrowser = new QTextBrowser(this);
    WebBrowser->setOpenExternalLinks(true);
    layout->addWidget(WebBrowser, 1);
    DoNotShowAgainCheckBox = new QCheckBox("Do not show Quick Help on Program Startup.", this);
    layout->addWidget(DoNotShowAgainCheckBox);
    auto* buttons = new QHBoxLayout;
    PrevTipButton = new QPushButton("&Prev", this);
    NextTipButton = new QPushButton("&Next", this);
    CloseButton = new QPushButton("&Close", this);
    buttons->addStretch();
    for (QPushButton* b : {PrevTipButton, NextTipButton, CloseButton})
        buttons->addWidget(b);
    layout->addLayout(buttons);
    CloseButton->setDefault(true);

    connect(PrevTipButton, &QPushButton::clicked, this, &TQuickHelpDemoForm::PrevTipButtonClick);
    connect(NextTipButton, &QPushButton::clicked, this, &TQuickHelpDemoForm::NextTipButtonClick);
    connect(CloseButton, &QPushButton::clicked, this, &QWidget::close);
}

// False means the window was not shown, and the caller then has to delete the form.
bool TQuickHelpDemoForm::open() {
    tips_ = TipsFile::read(programFolder() + kTipsFileName);
    if (!tips_ || tips_->count() <= 0) return false;
    const int n = tips_->count();
    // Each opening goes on from the tip shown last; the first one opens on the last tip.
    const auto last = setting(kLastTipValue);
    int k = last ? static_cast<int>(*last) + 1 : n;
    // With 10 tips, a stored 4 opens tip 5, while a stored 10 gives 11 and wraps to 1. The lower
    // bound catches stored numbers that turn negative in the cast.
    if (k > n || k < 1) k = 1;
    if (!showTip(k)) return false;
    // The box has the opposite sense of the setting: a stored 0 shows as ticked.
    DoNotShowAgainCheckBox->setChecked(setting(kShowTipsValue).value_or(1) == 0);
    move(10, 10);
    show();
    return true;
}

bool TQuickHelpDemoForm::showTip(int k) {
    const auto tip = tips_ ? tips_->tip(k) : std::nullopt;
    if (!tip) return false;
    const QString page = QString::fromStdString(programFolder() + tip->page);
    // The checks come before any change, so a failed call leaves current_, the labels and the
    // stored number on the previous tip.
    if (!QFileInfo(page).isFile()) return false;
    WebBrowser->setSource(QUrl::fromLocalFile(page));
    current_ = k;
    CurrentTipCountLabel->setText(QString("Step%1 :").arg(k));
    CurrentTipLabel->setText(QString::fromStdString(tip->title));
    // Written with each tip shown, not at closing, so the next opening goes on from here however
    // this one ends.
    writeSetting(kLastTipValue, static_cast<std::uint32_t>(k));
    PrevTipButton->setEnabled(k > 1);
    NextTipButton->setEnabled(k < tips_->count());
    return true;
}

void TQuickHelpDemoForm::moveTo(int k) {
    if (showTip(k)) return;
    WebBrowser->clear();
    ask(0, kQuickHelpError, messages::MB_OK);
    // Closing deletes the form, so nothing may use it after this.
    close();
}

void TQuickHelpDemoForm::NextTipButtonClick() { moveTo(nextTip(current_, tipCount())); }

void TQuickHelpDemoForm::PrevTipButtonClick() { moveTo(previousTip(current_, tipCount())); }

void TQuickHelpDemoForm::closeEvent(QCloseEvent* e) {
    // Stored at closing, whichever way the box was last set. A form deleted after a failed open
    // gets no close event, so the setting is left alone then.
    writeSetting(kShowTipsValue, DoNotShowAgainCheckBox->isChecked() ? 0 : 1);
    tips_.reset();
    QWidget::closeEvent(e);
}

void showQuickHelpDemo(QWidget* owner) {
    auto* form = new TQuickHelpDemoForm(owner);
    if (!form->open()) {
        // A form that opened deletes itself when closed; this one was never shown, so it is
        // deleted by hand.
        delete form;
        ask(0, kQuickHelpError, messages::MB_OK);
    }
}

}  // namespace lyrovia::gui
