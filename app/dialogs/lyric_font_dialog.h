// The lyrics font dialog: the font chooser with a swatch for the words' colour beside it, since the
// lyrics keep their colour with their font. GUI thread only.
#pragma once

#include <QColor>
#include <QDialog>
#include <QFont>

class QFontDialog;
class QPushButton;

namespace lyrovia::gui {

struct LyricFontChoice {
    QFont font;
    QColor colour;
};

class TLyricFontDialog : public QDialog {
    Q_OBJECT

public:
    explicit TLyricFontDialog(const LyricFontChoice& current, QWidget* parent = nullptr);

    LyricFontChoice choice() const;
    void setColour(const QColor& colour);

    QFontDialog* FontChooser = nullptr;
    QPushButton* ColourButton = nullptr;

private:
    void chooseColour();

    QColor colour_;
};

}  // namespace lyrovia::gui
