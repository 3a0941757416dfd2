#include "app/controls/readouts.h"

#include "app/controls/skin.h"

#include <QPainter>

namespace lyrovia::gui {

namespace {

// Paints in a fixed design grid (the control's default size) scaled to the actual size, so the digits
// keep their proportions in a larger box.
void scaleToDesign(QPainter& p, const QWidget& w, qreal designWidth, qreal designHeight) {
    p.scale(w.width() / designWidth, w.height() / designHeight);
}

void paintReadoutBackground(QPainter& p, const QRectF& r) {
    skin::paintRecessedWell(p, r, skin::colour::readout);
}

void paintNumber(QPainter& p, int value, int digits, qreal x, qreal pitch, const QRectF& digitBox,
                 const QColor& colour) {
    for (int i = digits - 1; i >= 0; --i) {
        int d = value % 10;
        value /= 10;
        skin::paintDigit(p, d, digitBox.translated(x + i * pitch, 0), colour);
    }
}

}  // namespace

TBarBox::TBarBox(QWidget* parent) : QWidget(parent) {
    resize(130, 36);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

bool TBarBox::showsDigits() const {
    return bar_ >= 0 && bar_ <= 999 && beat_ >= 0 && beat_ <= 99 && tick_ >= 0 && tick_ <= 999;
}

void TBarBox::display(int bar, int beat, int tick) {
    if (bar == bar_ && beat == beat_ && tick == tick_) return;
    bar_ = bar;
    beat_ = beat;
    tick_ = tick;
    if (isVisible()) repaint();
}

void TBarBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    scaleToDesign(p, *this, 130, 36);
    paintReadoutBackground(p, QRectF(1, 1, 128, 34));
    if (!showsDigits()) return;
    const QColor c = skin::colour::counterDigits;
    const QRectF digit(0, 5, 8, 13);
    paintNumber(p, bar_, 3, 6, 10, digit, c);
    skin::paintColon(p, QRectF(38, 5, 4, 13), c);
    paintNumber(p, beat_, 2, 50, 10, digit, c);
    skin::paintColon(p, QRectF(72, 5, 4, 13), c);
    paintNumber(p, tick_, 3, 84, 10, digit, c);
    const QColor label = skin::colour::secondaryText;
    skin::paintCaption(p, QRectF(4, 22, 30, 8), "Bar", label);
    skin::paintCaption(p, QRectF(46, 22, 22, 8), "Beat", label);
    skin::paintCaption(p, QRectF(82, 22, 32, 8), "Tick", label);
}

TTimeBox::TTimeBox(QWidget* parent) : QWidget(parent) {
    resize(106, 37);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TTimeBox::display(int seconds, int minutes) {
    if (seconds == seconds_ && minutes == minutes_) return;
    seconds_ = seconds;
    minutes_ = minutes;
    if (isVisible()) repaint();
}

void TTimeBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    scaleToDesign(p, *this, 106, 37);
    paintReadoutBackground(p, QRectF(0, 0, 106, 37));
    if (!showsDigits()) return;
    const QColor c = skin::colour::timeDigits;
    const QRectF digit(0, 5, 12, 19);
    paintNumber(p, minutes_, 2, 16, 16, digit, c);
    skin::paintColon(p, QRectF(47, 5, 5, 19), c);
    paintNumber(p, ((seconds_ % 100) + 100) % 100, 2, 58, 16, digit, c);
    const QColor label = skin::colour::secondaryText;
    skin::paintCaption(p, QRectF(16, 27, 28, 7), "Min", label);
    skin::paintCaption(p, QRectF(58, 27, 28, 7), "Sec", label);
}

TFileStatusBox::TFileStatusBox(QWidget* parent) : QWidget(parent) {
    resize(200, 24);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QString TFileStatusBox::caption(TFileLoadedType kind) {
    switch (kind) {
    case TFileLoadedType::midiKaraoke:
        return QStringLiteral("MIDI / Karaoke");
    case TFileLoadedType::performance:
        return QStringLiteral("Performance");
    case TFileLoadedType::none:
        break;
    }
    return QStringLiteral("No file");
}

void TFileStatusBox::setFileLoaded(TFileLoadedType kind) {
    if (kind == fileLoaded_) return;
    fileLoaded_ = kind;
    if (isVisible()) repaint();
}

void TFileStatusBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), palette().window());
    QRectF pill = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = pill.height() / 2;
    p.setPen(QPen(QColor(0x14, 0x17, 0x1B), 1));
    p.setBrush(skin::colour::recessed);
    p.drawRoundedRect(pill, radius, radius);

    const bool loaded = fileLoaded_ != TFileLoadedType::none;
    const QColor iconColour = fileLoaded_ == TFileLoadedType::performance ? skin::colour::record
                              : loaded                                    ? skin::colour::accent
                                                                          : skin::colour::secondaryText;
    const qreal icon = pill.height() - 8;
    QRectF iconBox(pill.left() + radius - 2, pill.top() + 4, icon, icon);
    skin::Glyph glyph = fileLoaded_ == TFileLoadedType::midiKaraoke   ? skin::Glyph::Notes
                        : fileLoaded_ == TFileLoadedType::performance ? skin::Glyph::Record
                                                                      : skin::Glyph::Minus;
    skin::paintGlyph(p, glyph, iconBox, iconColour);

    QFont f = font();
    f.setPixelSize(std::max(9, static_cast<int>(pill.height() * 0.5)));
    f.setBold(loaded);
    p.setFont(f);
    p.setPen(loaded ? skin::colour::text : skin::colour::secondaryText);
    p.drawText(pill.adjusted(iconBox.right() - pill.left() + 6, 0, -radius, 0),
               Qt::AlignVCenter | Qt::AlignLeft, caption(fileLoaded_));
}

}  // namespace lyrovia::gui
