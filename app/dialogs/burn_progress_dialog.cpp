/*
 * Polls the burn library on a timer and turns each status into window changes. BurnTimerTimer
 * feeds the status to progress_, and apply() carries out the change it returns. The window ends
 * through apply(), through an abort seen in the status, or through stopBurn(); finished_ is set
 * before closing in all three, so a later Abort or close does not stop the burn again.
 */
#include "app/dialogs/burn_progress_dialog.h"

#include "app/services/burn_library.h"
#include "app/services/string_errors.h"
#include "platform/messages/message_box.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace lyrovia::gui {
namespace {
constexpr int kAskStop = 239;
constexpr int kStopTakesTime = 240;
}  // namespace

// Keeps a reference to burnReturned, not a copy, so the flag must outlive this window.
TBurnProgressDialog::TBurnProgressDialog(bool dataDisc, const std::atomic<bool>& burnReturned,
                                         messages::Handle owner, QWidget* parent)
    : QDialog(parent), progress_(dataDisc), burnReturned_(burnReturned), owner_(owner) {
    setObjectName("BurnProgressDialog");
    setWindowTitle("Burn CD");
    auto* layout = new QVBoxLayout(this);
    StatusLabel = new QLabel("CD Burning: ", this);
    TrackProgressBar = new QProgressBar(this);
    TrackProgressBar->setRange(0, 100);
    TrackProgressBar->setValue(0);
    CancelBtn = new QPushButton("&Abort", this);
    // Starts disabled, and with it Escape; apply() enables it when progress_ says so.
    CancelBtn->setEnabled(false);
    CancelBtn->setAutoDefault(false);
    layout->addWidget(StatusLabel);
    layout->addWidget(TrackProgressBar);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(CancelBtn);
    layout->addLayout(row);
    resize(313, 104);
    BurnTimer.setInterval(200);
    connect(&BurnTimer, &QTimer::timeout, this, &TBurnProgressDialog::BurnTimerTimer);
    connect(CancelBtn, &QPushButton::clicked, this, &TBurnProgressDialog::CancelBtnClick);
}

void TBurnProgressDialog::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    BurnTimer.start();
}

void TBurnProgressDialog::BurnTimerTimer() {
    BurnStatus status{};
    burnLibrary().GetCDBurningStatusXP(&status);
    const bool ended = status.State == BURN_STATE_FINISHED || status.State == BURN_STATE_ABORTED;
    // An end state seen before the burn call has returned is skipped, and the next tick looks
    // again.
    if (ended && !burnReturned_.load()) return;
    apply(progress_.update(status));
    // A burn the library gave up on by itself (no user abort) ends here too: nothing else would close
    // the window.
    if (status.State == BURN_STATE_ABORTED && !finished_) {
        BurnTimer.stop();
        finished_ = true;
        cancelled_ = true;
        // Calls the base class directly: the override goes to CancelBtnClick, which returns at
        // once when finished_ is set, so the window would stay open.
        QDialog::reject();
    }
}

// Unset fields leave their widget as it is. The timer is stopped first, so no further tick comes
// in while the message box is open.
void TBurnProgressDialog::apply(const burnwindow::ProgressChange& c) {
    if (c.stopTimer) BurnTimer.stop();
    if (c.barVisible) TrackProgressBar->setVisible(*c.barVisible);
    if (c.text) StatusLabel->setText(QString::fromStdString(*c.text));
    if (c.bar) TrackProgressBar->setValue(*c.bar);
    if (c.abortEnabled) CancelBtn->setEnabled(*c.abortEnabled);
    if (c.focusAbort) CancelBtn->setFocus();
    if (c.messageId != 0)
        ShowStringMessage(c.messageId, {},
                          messages::MB_OK |
                              (c.messageIsError ? messages::MB_ICONERROR : messages::MB_ICONINFORMATION),
                          owner_);
    if (c.close) {
        finished_ = true;
        accept();
    }
}

void TBurnProgressDialog::CancelBtnClick() {
    // The button's state is checked because Escape also arrives here, through reject().
    if (!CancelBtn->isEnabled() || finished_) return;
    if (ShowStringMessage(kAskStop, {}, messages::MB_YESNO | messages::MB_ICONQUESTION, owner_) !=
        messages::IDYES)
        return;
    stopBurn();
}

// Shared by Abort and the window's close box. Polling ends before the library is told to stop, so
// no later status can overwrite the reset bar.
void TBurnProgressDialog::stopBurn() {
    if (progress_.writing())
        ShowStringMessage(kStopTakesTime, {}, messages::MB_OK | messages::MB_ICONINFORMATION, owner_);
    BurnTimer.stop();
    burnLibrary().StopCDBurningXP();
    TrackProgressBar->setValue(0);
    CancelBtn->setEnabled(false);
    finished_ = true;
    cancelled_ = true;
    QDialog::reject();
}

// Escape is the Abort button, and only while it can be pressed.
void TBurnProgressDialog::reject() { CancelBtnClick(); }

void TBurnProgressDialog::closeEvent(QCloseEvent* e) {
    // Closing the window stops the burn as Abort does, without the question.
    if (!finished_) {
        // The event is refused because stopBurn() closes the window itself.
        e->ignore();
        stopBurn();
        return;
    }
    QDialog::closeEvent(e);
}

}  // namespace lyrovia::gui
