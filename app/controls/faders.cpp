#include "app/controls/faders.h"

#include "app/controls/rounding.h"
#include "app/controls/skin.h"

#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>

namespace lyrovia::gui {

TFader::TFader(int thumbHeight, int hintBase, QWidget* parent)
    : QWidget(parent), thumbHeight_(thumbHeight), hintBase_(hintBase) {
    resize(20, 60);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

int TFader::thumbTop() const {
    const int travel = height() - thumbHeight_;
    if (hi_ <= lo_) return travel;
    return travel - roundHalfEven(static_cast<double>(travel) * (pos_ - lo_) / (hi_ - lo_));
}

int TFader::hintPercent() const {
    int p = hi_ > lo_ ? roundHalfEven(99.0 * (pos_ - lo_) / (hi_ - lo_)) : 0;
    // The scale's top reads as a round figure.
    if (p == 99) p = 100;
    return p + hintBase_;
}

bool TFader::applyPosition(int value) {
    value = std::clamp(value, lo_, std::max(lo_, hi_));
    if (value == pos_) return false;
    pos_ = value;
    if (isVisible()) repaint();
    setToolTip(QString::number(hintPercent()) + QStringLiteral(" %"));
    emit OnChange();
    return true;
}

void TFader::setCurrentPos(int value) { applyPosition(value); }

void TFader::setLoLimit(int value) {
    const bool first = !loAssigned_;
    loAssigned_ = true;
    lo_ = value;
    // The first assignment comes while the owner sets the fader up, before the other limit.
    if (first) return;
    if (hi_ < lo_) hi_ = lo_;
    applyPosition(pos_);
}

void TFader::setHiLimit(int value) {
    hi_ = value;
    if (lo_ > hi_) lo_ = hi_;
    applyPosition(pos_);
}

bool TFader::event(QEvent* e) {
    // The hint would cover the fader being moved; it comes back once the button is let go.
    if (e->type() == QEvent::ToolTip && hintHeld_) return true;
    return QWidget::event(e);
}

void TFader::press(int y) {
    QToolTip::hideText();
    hintHeld_ = true;
    if (onThumb(y)) {
        dragging_ = true;
        grab_ = y - thumbTop();
        return;
    }
    // Off the thumb: one step at a time toward the pointer, as a held key would.
    if (y < thumbTop()) {
        while (thumbTop() > y)
            if (!applyPosition(pos_ + 1)) break;
    } else {
        while (thumbTop() + thumbHeight_ < y)
            if (!applyPosition(pos_ - 1)) break;
    }
}

void TFader::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) press(qRound(e->position().y()));
}

void TFader::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) press(qRound(e->position().y()));
}

void TFader::mouseMoveEvent(QMouseEvent* e) {
    if (!dragging_) return;
    const int travel = std::max(1, height() - thumbHeight_);
    const int y = qRound(e->position().y());
    applyPosition(
        roundHalfEven(static_cast<double>(height() + grab_ - y - thumbHeight_) * (hi_ - lo_) / travel + lo_));
}

void TFader::mouseReleaseEvent(QMouseEvent* e) {
    const int y = qRound(e->position().y());
    if (e->button() == Qt::LeftButton) {
        dragging_ = false;
        hintHeld_ = false;
    } else if (e->button() == Qt::RightButton && onThumb(y)) {
        applyPosition(roundHalfEven((hi_ + lo_) / 2.0));
    }
}

void TRecSlider::setImage(const QPixmap& picture) {
    image_ = picture;
    update();
}

void TRecSlider::paintEvent(QPaintEvent* e) {
    TFader::paintEvent(e);
    if (image_.isNull()) return;
    QPainter p(this);
    p.drawPixmap(QPointF(1, thumbTop()), image_);
}

QColor TFader::gripColour() const { return QColor(0, 0, 0, 120); }

QColor TEchoTrackbar::gripColour() const {
    return currentPos() > 10 ? skin::colour::ledYellow : skin::colour::secondaryText;
}

void TFader::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), palette().window());
    if (!isEnabled()) p.setOpacity(skin::kDisabledOpacity);

    const qreal grooveWidth = std::max(4.0, width() * 0.22);
    QRectF groove((width() - grooveWidth) / 2, thumbHeight_ / 2.0 - 2, grooveWidth,
                  height() - thumbHeight_ + 4);
    skin::paintRecessedWell(p, groove);
    const int top = thumbTop();
    QRectF level(groove.left() + 1, top + thumbHeight_ / 2.0, groove.width() - 2,
                 groove.bottom() - 1 - (top + thumbHeight_ / 2.0));
    if (level.height() > 0) {
        p.setPen(Qt::NoPen);
        p.setBrush(skin::colour::accent);
        p.drawRoundedRect(level, 1.5, 1.5);
    }

    QRectF thumb(1, top, width() - 2, thumbHeight_);
    skin::paintRaisedFace(p, thumb, dragging_);
    const qreal inset = width() / 4.0;
    if (thumbHeight_ >= 16) {
        p.setPen(QPen(gripColour(), 1));
        for (int i = -1; i <= 1; ++i) {
            const qreal gy = thumb.center().y() + i * 3;
            p.drawLine(QPointF(inset, gy), QPointF(width() - inset, gy));
        }
    } else {
        p.setPen(Qt::NoPen);
        p.setBrush(gripColour());
        p.drawRoundedRect(QRectF(inset, thumb.center().y() - 1, width() - 2 * inset, 2), 1, 1);
    }
}

}  // namespace lyrovia::gui
