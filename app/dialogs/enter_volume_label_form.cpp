/*
 * Asks for a disc's volume label in a small modal window with only an OK button. The dialog's
 * result is not used: the text goes through volumeLabelOrDefault however the window was closed.
 */
#include "app/dialogs/enter_volume_label_form.h"

#include "app/burn/burn_rules.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace lyrovia::gui {

TEnterVolumeLabelForm::TEnterVolumeLabelForm(QWidget* parent) : QDialog(parent) {
    setObjectName("EnterVolumeLabelForm");
    setWindowTitle("Burn");
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel("Please enter a volume label  default : 'My CD'", this), 0, 0, 1, 2);
    layout->addWidget(new QLabel("Volume Label :", this), 1, 0);
    volLabelEdit = new QLineEdit(this);
    // Limits typing to the longest label the burn rules allow.
    volLabelEdit->setMaxLength(int(burnwindow::kVolumeLabelLength));
    layout->addWidget(volLabelEdit, 1, 1);
    OKButton = new QPushButton("OK", this);
    OKButton->setDefault(true);
    layout->addWidget(OKButton, 2, 1, Qt::AlignRight);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
}

// Clears the field first, so a label typed for an earlier disc isn't offered again.
std::string TEnterVolumeLabelForm::askVolumeLabel() {
    volLabelEdit->clear();
    volLabelEdit->setFocus();
    // Whichever way the window closes, the text typed is the label.
    exec();
    return burnwindow::volumeLabelOrDefault(volLabelEdit->text().toStdString());
}

}  // namespace lyrovia::gui
