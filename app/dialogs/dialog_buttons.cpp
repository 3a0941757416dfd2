/*
 * Creates three buttons as children of the dialog, connects them and hands them back with their
 * layout.
 */
#include "app/dialogs/dialog_buttons.h"

#include <QBoxLayout>
#include <QDialog>
#include <QPushButton>

namespace lyrovia::gui {

// Overwrites the three pointers passed in. The returned row has no parent yet, so the caller must
// add it to a layout. onHelp must hold a function, as clicking Help! calls it unchecked.
QHBoxLayout* buttonRow(QDialog& dialog, QPushButton*& ok, QPushButton*& cancel, QPushButton*& help,
                       const char* okText, const char* cancelText, const char* helpText,
                       std::function<void()> onHelp) {
    auto* row = new QHBoxLayout;
    row->addStretch();
    ok = new QPushButton(okText, &dialog);
    cancel = new QPushButton(cancelText, &dialog);
    help = new QPushButton(helpText, &dialog);
    ok->setDefault(true);
    for (QPushButton* b : {ok, cancel, help})
        row->addWidget(b);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    QObject::connect(help, &QPushButton::clicked, &dialog, std::move(onHelp));
    return row;
}

}  // namespace lyrovia::gui
