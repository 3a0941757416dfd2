/*
 * Turns the base's presses and drags, and the navigation keys, into OnScroll during the move and
 * OnChange when the user lets go. buttonDown_ spans that time for mouse and keys alike: it gives
 * the thumb its held look and is what isButtonDown() answers. The base moves the thumb before it
 * calls pressed() or dragged(), so OnScroll carries the new position.
 */
#include "app/controls/cool_slider.h"

#include "app/controls/skin.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace lyrovia::gui {

TCoolSliderH::TCoolSliderH(QWidget* parent) : CoolSliderBase(Qt::Horizontal, kThumbWidth, parent) {
    resize(150, 18);
}

void TCoolSliderH::setSelStart(int value) {
    selStart_ = value;
    update();
}

void TCoolSliderH::setSelEnd(int value) {
    selEnd_ = value;
    update();
}

void TCoolSliderH::pressed() {
    buttonDown_ = true;
    repaint();  // the thumb looks held
    emit OnScroll(position_);
}

void TCoolSliderH::dragged() { emit OnScroll(position_); }

void TCoolSliderH::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || !buttonDown_) return;
    endDrag();
    // Cleared before OnChange, so a handler that reads IsButtonDown finds the slider free again.
    buttonDown_ = false;
    emit OnChange();
}

void TCoolSliderH::keyPressEvent(QKeyEvent* e) {
    const std::optional<int> target = keyTarget(e->key());
    if (!target) {
        QWidget::keyPressEvent(e);
        return;
    }
    buttonDown_ = true;
    // The target may lie past an end and is clamped here: Page Down at 98 with Max 99 and a page
    // of 2 asks for 100 and gets 99. OnScroll follows even when the position stays put.
    setPositionQuietly(*target);
    emit OnScroll(position_);
}

void TCoolSliderH::keyReleaseEvent(QKeyEvent* e) {
    if (!keyTarget(e->key())) {
        QWidget::keyReleaseEvent(e);
        return;
    }
    // A held key repeats as release/press pairs; only the real release ends the move.
    if (e->isAutoRepeat()) return;
    buttonDown_ = false;
    emit OnChange();
}

void TCoolSliderH::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), palette().window());
    if (!isEnabled()) p.setOpacity(skin::kDisabledOpacity);

    const qreal grooveHeight = std::max(4.0, height() * 0.3);
    QRectF groove(kThumbWidth / 2.0, (height() - grooveHeight) / 2, width() - kThumbWidth, grooveHeight);
    skin::paintRecessedWell(p, groove.adjusted(-2, 0, 2, 0));

    auto xOf = [&](int value) {
        // An empty range has no scale to divide by.
        if (max_ <= min_) return groove.left();
        // With a width of 150 and a range of 0..99, value 50 falls at 6 + 138 x 50 / 99 = 75.7,
        // close to the middle of a thumb standing at 50 (70 + 6).
        return groove.left() + groove.width() * (std::clamp(value, min_, max_) - min_) / (max_ - min_);
    };
    const qreal thumbX = thumbStart();
    QRectF filled(groove.left(), groove.top() + 1, thumbX + kThumbWidth / 2.0 - groove.left(),
                  groove.height() - 2);
    p.setPen(Qt::NoPen);
    p.setBrush(skin::colour::accent);
    if (filled.width() > 0) p.drawRoundedRect(filled, 2, 2);
    if (selStart_ != selEnd_) {
        p.setBrush(QColor(255, 255, 255, 110));
        // The two ends may be given in either order.
        qreal a = xOf(std::min(selStart_, selEnd_)), b = xOf(std::max(selStart_, selEnd_));
        p.drawRect(QRectF(a, groove.top() + 1, b - a, groove.height() - 2));
    }

    QRectF thumb(thumbX, 1, kThumbWidth, height() - 2);
    skin::paintRaisedFace(p, thumb, buttonDown_);
    p.setPen(QPen(QColor(0, 0, 0, 110), 1));
    for (int i = -1; i <= 1; ++i) {
        qreal gx = thumb.center().x() + i * 2.5;
        p.drawLine(QPointF(gx, thumb.top() + thumb.height() * 0.3),
                   QPointF(gx, thumb.bottom() - thumb.height() * 0.3));
    }
    if (hasFocus()) skin::paintFocusOutline(p, rect());
}

}  // namespace lyrovia::gui
