#include "app/dialogs/dialog_buttons.h"

#include <QBoxLayout>
#include <QDialog>
#include <QPushButton>

namespace lyrovia::gui {

QHBoxLayout* buttonRow(QDialog& dialog, QPushButton*& ok, QPushButton*& cancel, QPushButton*& help,
                       const char* okText, const char* cancelText, const char* helpText) {
    auto* row = new QHBoxLayout;
    row->addStretch();
    ok = new QPushButton(okText, &dialog);
    cancel = new QPushButton(cancelText, &dialog);
    help = new QPushButton(helpText, &dialog);
    help->setEnabled(false);
    ok->setDefault(true);
    for (QPushButton* b : {ok, cancel, help})
        row->addWidget(b);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    return row;
}

}  // namespace lyrovia::gui
