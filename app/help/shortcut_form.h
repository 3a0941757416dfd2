// The keyboard shortcut window: the shortcut list of the program's folder, read afresh each time it is
// shown, in a read-only list of commands and their keys. Shown modally. GUI thread only.
#pragma once

#include <QDialog>

class QPushButton;
class QTableWidget;

namespace lyrovia::gui {

class TShortCutForm : public QDialog {
    Q_OBJECT

public:
    explicit TShortCutForm(QWidget* owner = nullptr);

    QTableWidget* ListView1 = nullptr;
    QPushButton* OKButton = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void FormShow();
};

}  // namespace lyrovia::gui
