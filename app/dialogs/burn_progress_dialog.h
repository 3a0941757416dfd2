// The progress window of a burn: reads the burn library's status every 200 ms while the burn runs on its
// own thread, shows its line and bar, reports the result, and stops the burn on Abort or when closed.
// GUI thread only.
#pragma once

#include "app/burn/burn_progress.h"
#include "platform/messages/messages.h"

#include <QDialog>
#include <QTimer>

#include <atomic>

class QLabel;
class QProgressBar;
class QPushButton;

namespace lyrovia::gui {

class TBurnProgressDialog : public QDialog {
    Q_OBJECT

public:
    // burnReturned: set by the burn thread once the library's burn call has returned. Until then a
    // finished state in the status record is the one a check or an earlier burn left, not this burn's.
    TBurnProgressDialog(bool dataDisc, const std::atomic<bool>& burnReturned, messages::Handle owner,
                        QWidget* parent = nullptr);

    void CancelBtnClick();
    void BurnTimerTimer();
    // True when the window closed because the user stopped the burn.
    bool cancelled() const { return cancelled_; }

    QLabel* StatusLabel = nullptr;
    QProgressBar* TrackProgressBar = nullptr;
    QPushButton* CancelBtn = nullptr;
    QTimer BurnTimer;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    void apply(const burnwindow::ProgressChange& c);
    void stopBurn();

    burnwindow::BurnProgress progress_;
    const std::atomic<bool>& burnReturned_;
    messages::Handle owner_;
    bool finished_ = false;
    bool cancelled_ = false;
};

}  // namespace lyrovia::gui
