// The volume label window shown before a data disc is burnt. GUI thread only.
#pragma once

#include <QDialog>

#include <string>

class QLineEdit;
class QPushButton;

namespace lyrovia::gui {

class TEnterVolumeLabelForm : public QDialog {
    Q_OBJECT

public:
    explicit TEnterVolumeLabelForm(QWidget* parent = nullptr);

    // Shows the window modally with an empty field; OK, Enter or closing the window take what was typed,
    // "My CD" when nothing was.
    std::string askVolumeLabel();

    QLineEdit* volLabelEdit = nullptr;
    QPushButton* OKButton = nullptr;
};

}  // namespace lyrovia::gui
