#include "app/controls/cool_slider_v.h"

#include "app/controls/rounding.h"
#include "app/controls/skin.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace lyrovia::gui {

TCoolSliderV::TCoolSliderV(QWidget* parent) : CoolSliderBase(parent) { resize(kThumbWidth, 150); }

int TCoolSliderV::thumbStart() const {
    if (max_ <= min_) return 0;
    return roundHalfEven(static_cast<double>(height() - kThumbHeight) * (position_ - min_) / (max_ - min_));
}

void TCoolSliderV::press(int y) {
    if (y >= thumbStart() && y < thumbStart() + kThumbHeight) {
        dragging_ = true;
        grab_ = y - thumbStart();
    } else {
        // Off the thumb: walk toward the pointer one step at a time until the thumb is under it.
        while (y < thumbStart() || y >= thumbStart() + kThumbHeight) {
            const int step = y < thumbStart() ? -1 : 1;
            if (!setPositionQuietly(position_ + step)) break;
        }
    }
    setFocus(Qt::MouseFocusReason);
    emit OnScroll(position_);
    emit OnChange();
}

void TCoolSliderV::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) press(qRound(e->position().y()));
}

void TCoolSliderV::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) press(qRound(e->position().y()));
}

void TCoolSliderV::mouseMoveEvent(QMouseEvent* e) {
    if (!dragging_) return;
    const int y = qRound(e->position().y());
    const double value = static_cast<double>(y - grab_) * (max_ - min_) / travel() + min_;
    setPositionQuietly(roundHalfEven(value));
    emit OnScroll(position_);
}

void TCoolSliderV::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) dragging_ = false;
}

void TCoolSliderV::keyPressEvent(QKeyEvent* e) {
    int target = position_;
    switch (e->key()) {
    case Qt::Key_PageUp:
        target -= pageSize_;
        break;
    case Qt::Key_PageDown:
        target += pageSize_;
        break;
    case Qt::Key_End:
        target = max_;
        break;
    case Qt::Key_Home:
        target = min_;
        break;
    case Qt::Key_Left:
    case Qt::Key_Up:
        target -= lineSize_;
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
        target += lineSize_;
        break;
    default:
        // Any other key still reports, as the slider's owner may act on every key press.
        emit OnScroll(position_);
        emit OnChange();
        QWidget::keyPressEvent(e);
        return;
    }
    setPositionQuietly(target);
    emit OnScroll(position_);
    emit OnChange();
}

void TCoolSliderV::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), palette().window());
    if (!isEnabled()) p.setOpacity(skin::kDisabledOpacity);

    const qreal grooveWidth = 4;
    const QRectF groove((width() - grooveWidth) / 2, kThumbHeight / 2.0, grooveWidth,
                        height() - kThumbHeight);
    skin::paintRecessedWell(p, groove.adjusted(0, -2, 0, 2));

    const QRectF thumb(1, thumbStart(), width() - 2, kThumbHeight);
    skin::paintRaisedFace(p, thumb, dragging_);
    p.setPen(QPen(QColor(0, 0, 0, 110), 1));
    for (int i = -1; i <= 1; ++i) {
        const qreal gy = thumb.center().y() + i * 2.5;
        p.drawLine(QPointF(thumb.left() + thumb.width() * 0.3, gy),
                   QPointF(thumb.right() - thumb.width() * 0.3, gy));
    }
    if (hasFocus()) skin::paintFocusOutline(p, rect());
}

}  // namespace lyrovia::gui
