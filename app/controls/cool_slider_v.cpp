/*
 * Reports the vertical slider's moves as they happen: a press or key press emits OnScroll and then
 * OnChange, a drag step emits OnScroll alone, and the release only ends the drag. The base has
 * already moved the thumb when pressed() and dragged() run, so OnScroll carries the new position.
 */
#include "app/controls/cool_slider_v.h"

#include "app/controls/skin.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace lyrovia::gui {

TCoolSliderV::TCoolSliderV(QWidget* parent) : CoolSliderBase(Qt::Vertical, kThumbHeight, parent) {
    resize(kThumbWidth, 150);
}

void TCoolSliderV::pressed() {
    emit OnScroll(position_);
    emit OnChange();
}

void TCoolSliderV::dragged() { emit OnScroll(position_); }

void TCoolSliderV::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) endDrag();
}

void TCoolSliderV::keyPressEvent(QKeyEvent* e) {
    // Any key reports, as the slider's owner may act on every key press.
    if (const std::optional<int> target = keyTarget(e->key()))
        setPositionQuietly(*target);
    else
        QWidget::keyPressEvent(e);
    // Sent even when the position did not change, as at the end of the range or for a key that
    // does not navigate.
    emit OnScroll(position_);
    emit OnChange();
}

void TCoolSliderV::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), palette().window());
    if (!isEnabled()) p.setOpacity(skin::kDisabledOpacity);

    const qreal grooveWidth = 4;
    // Inset by half a thumb at each end, so the thumb's middle travels its length: at height 150,
    // both run from 5 to 145.
    const QRectF groove((width() - grooveWidth) / 2, kThumbHeight / 2.0, grooveWidth,
                        height() - kThumbHeight);
    skin::paintRecessedWell(p, groove.adjusted(0, -2, 0, 2));

    const QRectF thumb(1, thumbStart(), width() - 2, kThumbHeight);
    // A press beside the thumb starts no drag here, so the face is drawn held only after the thumb
    // itself was grabbed.
    skin::paintRaisedFace(p, thumb, dragging());
    p.setPen(QPen(QColor(0, 0, 0, 110), 1));
    for (int i = -1; i <= 1; ++i) {
        const qreal gy = thumb.center().y() + i * 2.5;
        p.drawLine(QPointF(thumb.left() + thumb.width() * 0.3, gy),
                   QPointF(thumb.right() - thumb.width() * 0.3, gy));
    }
    if (hasFocus()) skin::paintFocusOutline(p, rect());
}

}  // namespace lyrovia::gui
