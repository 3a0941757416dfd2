#include "app/dialogs/lyric_font_dialog.h"

#include "app/services/prompt_service.h"

#include <QDialogButtonBox>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace lyrovia::gui {

TLyricFontDialog::TLyricFontDialog(const LyricFontChoice& current, QWidget* parent) : QDialog(parent) {
    setWindowTitle("Font");
    FontChooser = new QFontDialog(current.font, this);
    // Embedded: its own buttons would close it alone, without the colour. A desktop's native font
    // dialog cannot be embedded: it would open as a window of its own and leave this one blank.
    FontChooser->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
    FontChooser->setWindowFlags(Qt::Widget);
    // It is still a dialog and takes Escape for itself: that cancels the whole dialog, not just hides it.
    connect(FontChooser, &QDialog::rejected, this, &QDialog::reject);

    ColourButton = new QPushButton(this);
    ColourButton->setObjectName("ColourButton");
    ColourButton->setToolTip("Colour of the words");
    connect(ColourButton, &QPushButton::clicked, this, &TLyricFontDialog::chooseColour);
    auto* colourRow = new QHBoxLayout;
    colourRow->addWidget(new QLabel("Colour:", this));
    colourRow->addWidget(ColourButton);
    colourRow->addStretch(1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* column = new QVBoxLayout(this);
    column->addWidget(FontChooser);
    column->addLayout(colourRow);
    column->addWidget(buttons);
    setColour(current.colour.isValid() ? current.colour : QColor(Qt::black));
}

LyricFontChoice TLyricFontDialog::choice() const { return {FontChooser->currentFont(), colour_}; }

void TLyricFontDialog::setColour(const QColor& colour) {
    colour_ = colour;
    QPixmap swatch(40, 16);
    swatch.fill(colour);
    ColourButton->setIcon(swatch);
    ColourButton->setIconSize(swatch.size());
}

void TLyricFontDialog::chooseColour() {
    bool ok = false;
    const QColor colour = prompts().chooseColour(colour_, &ok);
    if (ok) setColour(colour);
}

}  // namespace lyrovia::gui
