/*
 * Offers the fixed list of write speeds and stores the choice as text in the current user's
 * registry settings. chooseSpeed() reads the saved text, selects it, runs the window and writes
 * back only after OK, so the next opening starts from that choice.
 */
#include "app/dialogs/burn_speed_dialog.h"

#include "app/burn/burn_rules.h"
#include "platform/registry/registry.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace lyrovia::gui {
namespace {
constexpr const char* kBurnSettings = "Software\\Tolvane\\Lyrovia\\Burn Settings";
constexpr const char* kSpeedValue = "BURNSPEED";
constexpr auto kUser = registry::Root::CurrentUser;
}  // namespace

// Creates the key if needed, then reads the value; when none is stored, the default choice is
// returned.
std::string savedBurnSpeed() {
    registry::createKey(kUser, kBurnSettings);
    return registry::getString(kUser, kBurnSettings, kSpeedValue).value_or(burnwindow::kDefaultSpeedChoice);
}

TOKBottomDlg::TOKBottomDlg(QWidget* parent) : QDialog(parent) {
    setObjectName("OKBottomDlg");
    setWindowTitle("Choose CD Writing Speed");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("CD Writing Speed", this));
    burnSpeedDropDownBox = new QComboBox(this);
    // On this system the burn library is always the one that offers the recorder's own speed.
    for (const char* choice : burnwindow::kSpeedChoices)
        burnSpeedDropDownBox->addItem(choice);
    layout->addWidget(burnSpeedDropDownBox);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    OKBtn = new QPushButton("OK", this);
    CancelBtn = new QPushButton("Cancel", this);
    OKBtn->setAutoDefault(false);
    // Cancel is the default button and also gets the focus, so a stray Enter leaves the saved
    // speed unchanged.
    CancelBtn->setDefault(true);
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    layout->addLayout(buttons);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

std::string TOKBottomDlg::chooseSpeed() {
    const int saved = burnSpeedDropDownBox->findText(QString::fromStdString(savedBurnSpeed()));
    // findText gives -1 for a saved text that is no longer in the list; the default choice is
    // selected instead.
    burnSpeedDropDownBox->setCurrentIndex(
        saved >= 0 ? saved : burnSpeedDropDownBox->findText(burnwindow::kDefaultSpeedChoice));
    CancelBtn->setFocus();
    // Returns before the registry write, so cancelling keeps the old value.
    if (exec() != QDialog::Accepted) return {};
    const std::string choice = burnSpeedDropDownBox->currentText().toStdString();
    registry::setString(kUser, kBurnSettings, kSpeedValue, choice);
    return choice;
}

}  // namespace lyrovia::gui
