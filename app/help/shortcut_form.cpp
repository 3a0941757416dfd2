/*
 * Builds a two-column table with an OK button and fills it from the shortcut file. The constructor
 * makes only the empty table; showEvent calls FormShow, which reads the file and adds one row for
 * each parsed line. When the file cannot be opened, a message names the path and the table stays
 * empty.
 */
#include "app/help/shortcut_form.h"

#include "app/help/shortcut_file.h"
#include "app/services/program_folder.h"
#include "app/services/prompt_service.h"

#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace lyrovia::gui {

TShortCutForm::TShortCutForm(QWidget* owner) : QDialog(owner) {
    setObjectName("ShortCutForm");
    setWindowTitle("Keyboard Shortcuts");
    // Takes the "?" button off the title bar and keeps the other window flags.
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    resize(420, 520);
    auto* layout = new QVBoxLayout(this);
    ListView1 = new QTableWidget(0, 2, this);
    ListView1->setHorizontalHeaderLabels({"Commands", "Shortcuts"});
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setShowGrid(true);
    ListView1->verticalHeader()->hide();
    ListView1->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    ListView1->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    layout->addWidget(ListView1, 1);
    auto* buttons = new QHBoxLayout;
    OKButton = new QPushButton("O&K", this);
    OKButton->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(OKButton);
    layout->addLayout(buttons);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
}

void TShortCutForm::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    FormShow();
}

void TShortCutForm::FormShow() {
    // Old rows go first: a second show would otherwise list everything twice, and a missing file
    // would leave the former list standing.
    ListView1->setRowCount(0);
    const std::string path = programFolder() + kShortcutFileName;
    const auto lines = readShortcutFile(path);
    if (!lines) {
        ask(0, "File is missing : \r\n" + path, messages::MB_OK | messages::MB_ICONERROR);
        return;
    }
    for (const ShortcutLine& line : *lines) {
        const int row = ListView1->rowCount();
        ListView1->insertRow(row);
        // The table takes ownership of the items set into it.
        ListView1->setItem(row, 0, new QTableWidgetItem(QString::fromStdString(line.command)));
        ListView1->setItem(row, 1, new QTableWidgetItem(QString::fromStdString(line.keys)));
    }
}

}  // namespace lyrovia::gui
