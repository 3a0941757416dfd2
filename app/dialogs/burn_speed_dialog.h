// The write speed window of the burn window: opens on the speed chosen last time and keeps the choice
// when OK is pressed. GUI thread only.
#pragma once

#include <QDialog>

#include <string>

class QComboBox;
class QPushButton;

namespace lyrovia::gui {

class TOKBottomDlg : public QDialog {
    Q_OBJECT

public:
    explicit TOKBottomDlg(QWidget* parent = nullptr);

    // Shows the window modally on the saved choice; the choice's text when OK was pressed (and saved),
    // empty when cancelled.
    std::string chooseSpeed();

    QComboBox* burnSpeedDropDownBox = nullptr;
    QPushButton *OKBtn = nullptr, *CancelBtn = nullptr;
};

// The speed text chosen last time ("Maximum" until one was chosen).
std::string savedBurnSpeed();

}  // namespace lyrovia::gui
