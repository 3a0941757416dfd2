/*
 * Shows prepared lines about one channel in a read-only text box; fill() replaces the caption and
 * the text, so one window can serve several channels in turn.
 */
#include "app/dialogs/channel_information.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lyrovia::gui {

TAboutTrack::TAboutTrack(QWidget* parent) : QDialog(parent) {
    setWindowTitle("About Track");
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName("Memo1");
    Memo1->setReadOnly(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Long lines stay on one row and are reached by scrolling sideways.
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    CloseButton = new QPushButton("Close", this);
    CloseButton->setObjectName("CloseButton");
    CloseButton->setDefault(true);
    auto* column = new QVBoxLayout(this);
    column->addWidget(Memo1);
    column->addWidget(CloseButton, 0, Qt::AlignRight);
    resize(380, 220);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::accept);
}

// Each entry starts a new paragraph, and "a\r\nb" inside one entry shows as two rows.
void TAboutTrack::fill(const ChannelInformation& info) {
    setWindowTitle(QString::fromStdString(info.caption));
    Memo1->clear();
    // A track's text of several text events holds line breaks of its own.
    for (const std::string& line : info.lines)
        Memo1->appendPlainText(QString::fromStdString(line).replace("\r\n", "\n"));
}

}  // namespace lyrovia::gui
