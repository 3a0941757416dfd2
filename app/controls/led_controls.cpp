#include "app/controls/led_controls.h"

#include "app/controls/rounding.h"
#include "app/controls/skin.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace lyrovia::gui {

TRecessedPanel::TRecessedPanel(QWidget* parent) : QWidget(parent) { resize(65, 65); }

void TRecessedPanel::setBevel(int bevel) {
    bevel_ = bevel;
    update();
}

void TRecessedPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    skin::paintRecessedWell(p, rect());
}

TLedButton::TLedButton(QWidget* parent) : TRecessedPanel(parent) { resize(20, 20); }

void TLedButton::setLedType(TLedType type) {
    ledType_ = type;
    update();
}

void TLedButton::setState(bool on) {
    if (state_ == on) return;
    state_ = on;
    update();
}

void TLedButton::setLedPosX(int x) {
    ledPosX_ = x;
    update();
}

void TLedButton::setLedPosY(int y) {
    ledPosY_ = y;
    update();
}

void TLedButton::toggle() {
    state_ = !state_;
    pressed_ = true;
    repaint();
    emit OnChange();
}

void TLedButton::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) toggle();
}

void TLedButton::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) toggle();
}

void TLedButton::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || !pressed_) return;
    pressed_ = false;
    repaint();
}

void TLedButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (!isEnabled()) p.setOpacity(skin::kDisabledOpacity);
    QRectF r = rect();
    skin::paintRecessedWell(p, r);
    skin::paintRaisedFace(p, r.adjusted(2, 2, -2, -2), pressed_);
    static const QColor colours[] = {skin::colour::ledRed, skin::colour::ledGreen, skin::colour::ledYellow,
                                     skin::colour::ledBlue};
    QPointF centre = r.center() + QPointF(ledPosX_, ledPosY_);
    if (pressed_) centre += QPointF(1, 1);
    qreal radius = std::max<qreal>(2.5, std::min(r.width(), r.height()) * 0.22);
    skin::paintLamp(p, centre, radius, colours[static_cast<int>(ledType_)], state_);
}

TLedProgress::TLedProgress(QWidget* parent) : TRecessedPanel(parent) { resize(20, 86); }

void TLedProgress::setLevel(int level) {
    level = std::clamp(level, 0, kMaxLevel);
    if (level == level_) return;
    level_ = level;
    if (isVisible()) repaint();
}

int TLedProgress::colourSet(int level) {
    if (level >= 14) return 0;
    if (level >= 10) return 1;
    if (level >= 7) return 2;
    return 3;
}

int TLedProgress::columnHeight(int level, int height) {
    return roundHalfEven(static_cast<double>(std::clamp(level, 0, kMaxLevel)) * (height - 1) / kMaxLevel);
}

void TLedProgress::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (!isEnabled()) p.setOpacity(skin::kDisabledOpacity);
    QRectF r = rect();
    skin::paintRecessedWell(p, r, skin::colour::readout);
    static const QColor sets[] = {skin::colour::ledRed, skin::colour::ledOrange, skin::colour::ledYellow,
                                  skin::colour::ledGreen};
    const QColor lit = sets[colourSet(level_)];
    const QColor off = skin::unlit(skin::colour::ledGreen);

    // Segments of 3 px with 1 px gaps; a segment is lit when the column reaches its middle.
    QRectF inner = r.adjusted(3, 3, -3, -3);
    const int column = columnHeight(level_, height());
    const qreal pitch = 4.0;
    p.setPen(Qt::NoPen);
    for (qreal bottom = inner.bottom(); bottom - (pitch - 1) >= inner.top(); bottom -= pitch) {
        QRectF seg(inner.left(), bottom - (pitch - 1), inner.width(), pitch - 1);
        const bool on = r.bottom() - seg.center().y() <= column && level_ > 0;
        p.setBrush(on ? lit : off);
        p.drawRoundedRect(seg, 1, 1);
    }
}

}  // namespace lyrovia::gui
