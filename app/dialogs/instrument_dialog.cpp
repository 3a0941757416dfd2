/*
 * Lets the user try instruments on a channel and hands each step to the SongSession: a new choice
 * in the list goes to tryInstrument(), OK to confirmInstrument(), Cancel and the other ways of
 * closing to cancelInstrument(). The voice's window comes from the same private constructor but
 * has no session or dialog, so the handlers test the pointers before they use them.
 */
#include "app/dialogs/instrument_dialog.h"

#include "app/session/instrument_names.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace lyrovia::gui {

// Connects just OK and Cancel; the list and Restore Original are connected by the public
// constructor, as they have a use only with a session.
TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent) {
    GroupBox1 = new QGroupBox(this);
    CurrentLabel = new QLabel("Current Instrument :", GroupBox1);
    Memo1 = new QLineEdit(GroupBox1);
    Memo1->setObjectName("Memo1");
    Memo1->setReadOnly(true);
    NewLabel = new QLabel("New Instrument :", GroupBox1);
    ComboBox1 = new QComboBox(GroupBox1);
    ComboBox1->setObjectName("ComboBox1");
    // Entries go in by program number, so an entry's index is the program itself; select() and the
    // handlers rely on that.
    for (int p = 0; p < kProgramCount; ++p)
        ComboBox1->addItem(QString::fromUtf8(instrumentName(p).data(), qsizetype(instrumentName(p).size())));
    ComboBox1->setMaxVisibleItems(16);
    auto* fields = new QGridLayout(GroupBox1);
    fields->addWidget(CurrentLabel, 0, 0);
    fields->addWidget(Memo1, 0, 1);
    fields->addWidget(NewLabel, 1, 0);
    fields->addWidget(ComboBox1, 1, 1);
    fields->setColumnStretch(1, 1);

    Ok = new QPushButton("OK", this);
    Ok->setObjectName("Ok");
    Ok->setDefault(true);
    Button1 = new QPushButton("Cancel", this);
    Button1->setObjectName("Button1");
    Default = new QPushButton("Restore Original", this);
    Default->setObjectName("Default");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Default);
    buttons->addStretch(1);
    buttons->addWidget(Ok);
    buttons->addWidget(Button1);
    auto* column = new QVBoxLayout(this);
    column->addWidget(GroupBox1);
    column->addLayout(buttons);
    setMinimumWidth(360);

    connect(Ok, &QPushButton::clicked, this, &TAboutBox::OkClick);
    connect(Button1, &QPushButton::clicked, this, &TAboutBox::reject);
}

TAboutBox::TAboutBox(SongSession& session, InstrumentDialog& dialog, QWidget* parent) : TAboutBox(parent) {
    // Addresses are kept, not copies, so session and dialog must outlive the window.
    session_ = &session;
    dialog_ = &dialog;
    setWindowTitle(QString::fromStdString(dialog.caption));
    Memo1->setText(QString::fromStdString(dialog.current));
    select(dialog.opening);
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, &TAboutBox::ComboBox1Change);
    connect(Default, &QPushButton::clicked, this, &TAboutBox::DefaultClick);
}

std::unique_ptr<TAboutBox> TAboutBox::forVoice(QWidget* parent) {
    // std::make_unique cannot reach the private constructor, hence the plain new.
    std::unique_ptr<TAboutBox> box(new TAboutBox(parent));
    box->setWindowTitle("Voice");
    box->Memo1->setText("Performance");
    box->Memo1->setEnabled(false);
    // Only what there is to say about the voice: the window is the list's row lower.
    for (QWidget* w : {static_cast<QWidget*>(box->NewLabel), static_cast<QWidget*>(box->ComboBox1),
                       static_cast<QWidget*>(box->Default), static_cast<QWidget*>(box->Button1)})
        w->hide();
    return box;
}

void TAboutBox::select(int program) {
    // Without the blocker, setCurrentIndex() would run ComboBox1Change() and the program would go
    // to tryInstrument() as a choice.
    const QSignalBlocker quiet(ComboBox1);
    // 255, say, is not below kProgramCount and becomes -1, which clears the selection.
    ComboBox1->setCurrentIndex(program >= 0 && program < kProgramCount ? program : -1);
}

void TAboutBox::ComboBox1Change(int index) {
    if (session_) session_->tryInstrument(*dialog_, index);
}

void TAboutBox::OkClick() {
    // The index is -1 when nothing is selected, and is passed on as it is.
    if (session_) session_->confirmInstrument(*dialog_, ComboBox1->currentIndex());
    accept();
}

// The song's own first instrument comes back into the list; the engine hears of it with OK.
void TAboutBox::DefaultClick() {
    if (dialog_) select(dialog_->initialProgram);
}

// accept() does not come through here, so a choice confirmed with OK is not cancelled afterwards.
void TAboutBox::reject() {
    if (session_) session_->cancelInstrument(*dialog_);
    QDialog::reject();
}

}  // namespace lyrovia::gui
