/*
 * Loads a text file from the program's folder into a read-only box in a window of fixed size.
 * showHelpText() builds the form on the stack, and the form reads the file before it starts the
 * modal loop, so a file that cannot be opened gives a message and no empty window.
 */
#include "app/dialogs/helps_form.h"

#include "app/services/program_folder.h"
#include "app/services/prompt_service.h"
#include "platform/messages/message_box.h"

#include <QBoxLayout>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>

namespace lyrovia::gui {

THelpsForm::THelpsForm(QWidget* owner) : QDialog(owner) {
    setWindowTitle(kWizardHelpCaption);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(451, 345);
    auto* col = new QVBoxLayout(this);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName("Memo1");
    Memo1->setReadOnly(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    col->addWidget(Memo1);
    CloseButton = new QPushButton("&Close", this);
    CloseButton->setObjectName("CloseButton");
    CloseButton->setDefault(true);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::accept);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(CloseButton);
    row->addStretch();
    col->addLayout(row);
}

bool THelpsForm::loadFile(const std::string& fileName, const std::string& caption) {
    // No separator is put between the two parts, so the folder has to bring its own.
    const std::string path = programFolder() + fileName;
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        prompts().message({}, "Cannot open file \"" + path + "\". " + file.errorString().toStdString(),
                          kCaption, messages::MB_ICONERROR);
        return false;
    }
    // Bytes that are not valid UTF-8 show as replacement characters.
    Memo1->setPlainText(QString::fromUtf8(file.readAll()));
    Memo1->moveCursor(QTextCursor::Start);
    // The caption changes only after a successful read, so a failed load keeps the old title with
    // the old text.
    setWindowTitle(QString::fromStdString(caption));
    return true;
}

void THelpsForm::showHelp(const std::string& fileName, const std::string& caption) {
    if (loadFile(fileName, caption)) exec();
}

void showHelpText(QWidget* owner, const std::string& fileName, const std::string& caption) {
    THelpsForm form(owner);
    form.showHelp(fileName, caption);
}

}  // namespace lyrovia::gui
