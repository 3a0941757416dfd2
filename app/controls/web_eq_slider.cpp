/*
 * Paints a vertical slider and turns its mouse and key traffic into signals. The position and its
 * range live in CoolSliderBase; the setters here only store a look or a hint bound and ask for a
 * repaint. paintEvent builds the picture in layers, from background through scale and thumb to the
 * optional value box and the focus mark, with const helpers that read the stored fields. Mouse
 * presses and drags report at once, while a key moves the slider silently and is reported on its
 * release.
 */
#include "app/controls/web_eq_slider.h"

#include "app/controls/rounding.h"
#include "app/controls/skin.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace lyrovia::gui {

namespace {
// The three thumb looks: the plain face, the blue one, and a slim one with an accent line.
const QColor kBlueThumb{0x2E, 0x6F, 0xB8};
}  // namespace

// The base gets the same kThumbHeight that paintThumb and paintScale draw with, so the thumb's
// travel and its picture must change together.
TWebEQSliderV::TWebEQSliderV(QWidget* parent)
    : CoolSliderBase(Qt::Vertical, kThumbHeight, parent), bgColor_(skin::colour::recessed),
      scaleColor_(skin::colour::secondaryText) {
    resize(kThumbWidth, 150);
}

void TWebEQSliderV::setBgColor(const QColor& c) {
    bgColor_ = c;
    update();
}

void TWebEQSliderV::setScaleColor(const QColor& c) {
    scaleColor_ = c;
    update();
}

void TWebEQSliderV::setImageType(int type) {
    // Clamping keeps the field within the looks the paint code tells apart: -1 becomes 0 and 5
    // becomes 2.
    imageType_ = std::clamp(type, 0, 2);
    update();
}

void TWebEQSliderV::setScaleType(int type) {
    scaleType_ = std::clamp(type, 0, 2);
    update();
}

void TWebEQSliderV::setHintMin(int v) {
    hintMin_ = v;
    update();
}

void TWebEQSliderV::setHintMax(int v) {
    hintMax_ = v;
    update();
}

void TWebEQSliderV::setShowPosHints(bool on) {
    showPosHints_ = on;
    update();
}

int TWebEQSliderV::positionHint() const {
    // An empty or reversed range would divide by zero or flip the sign, so it yields HintMin.
    if (max_ <= min_) return hintMin_;
    // The cast keeps the fraction that integer division would drop. HintMin may exceed HintMax:
    // position 5 in 0 to 20 with hints 12 to -12 gives 12 + 0.25 x -24 = 6.
    return hintMin_ +
           roundHalfEven(static_cast<double>(position_ - min_) / (max_ - min_) * (hintMax_ - hintMin_));
}

void TWebEQSliderV::pressed() {
    emit OnScroll(position_);
    emit OnChange();
}

// No OnChange here: during a left-button drag it comes only from the press and the release.
void TWebEQSliderV::dragged() { emit OnScroll(position_); }

void TWebEQSliderV::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) {
        // The drag ends before the signals go out, since directly connected slots run inside emit.
        // A right release leaves the drag and OnChange alone.
        endDrag();
        emit OnChange();
        emit OnMouseReleased(Qt::LeftButton);
    } else if (e->button() == Qt::RightButton) {
        emit OnMouseReleased(Qt::RightButton);
    }
}

void TWebEQSliderV::keyPressEvent(QKeyEvent* e) {
    if (const std::optional<int> target = keyTarget(e->key()))
        setPositionQuietly(*target);
    else
        QWidget::keyPressEvent(e);
}

void TWebEQSliderV::keyReleaseEvent(QKeyEvent* e) {
    // A held key repeats as release/press pairs; only the real release counts.
    if (e->isAutoRepeat()) return;
    switch (e->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Escape:
        QWidget::keyReleaseEvent(e);
        return;
    default:
        emit OnKeyReleased(e->key());
    }
}

void TWebEQSliderV::paintScale(QPainter& p) const {
    const qreal cx = width() / 2.0;
    // Half a thumb is left free at both ends, so the scale spans the travel of the thumb's centre:
    // 5 to 145 at a height of 150.
    const qreal top = kThumbHeight / 2.0, bottom = height() - kThumbHeight / 2.0;
    if (scaleType_ == 0) {
        // A centre line with ticks every 2 pixels, alternately 8 and 4 pixels wide.
        p.setPen(QPen(scaleColor_, 1));
        p.drawLine(QPointF(cx, top), QPointF(cx, bottom));
        bool wide = true;
        for (qreal y = top; y <= bottom; y += 2, wide = !wide) {
            const qreal half = wide ? 4 : 2;
            p.drawLine(QPointF(cx - half, y), QPointF(cx + half, y));
        }
        return;
    }
    // A sunken groove of three lines: shadow, floor, light.
    const qreal x = std::floor(cx) - 1;
    p.setPen(QPen(QColor(0, 0, 0, 170), 1));
    p.drawLine(QPointF(x, top), QPointF(x, bottom));
    p.setPen(QPen(skin::colour::recessed.darker(140), 1));
    p.drawLine(QPointF(x + 1, top), QPointF(x + 1, bottom));
    p.setPen(QPen(QColor(255, 255, 255, 90), 1));
    p.drawLine(QPointF(x + 2, top), QPointF(x + 2, bottom));
    if (scaleType_ == 1) return;
    // The ruler on the right: every height/20 pixels (4 when that is 0), a sixth of the width long at the
    // ends and around the middle, half that elsewhere.
    const int step = height() / 20 > 0 ? height() / 20 : 4;
    // At 18 x 150 the step is 7 and long ticks are 3 pixels, at y = 0, 77 and 147. The extra 0.5
    // in the middle test matters when two ticks lie equally far from the middle: at height 147
    // both 70 and 77 are 3.5 away and both come out long, where a bare half step would pick
    // neither.
    const qreal longTick = width() / 6.0, middle = height() / 2.0;
    p.setPen(QPen(scaleColor_, 1));
    for (int y = 0; y < height(); y += step) {
        const bool major = y == 0 || y + step >= height() || std::abs(y - middle) < step / 2.0 + 0.5;
        const qreal length = major ? longTick : longTick / 2;
        p.drawLine(QPointF(width() - length, y + 0.5), QPointF(width(), y + 0.5));
    }
}

void TWebEQSliderV::paintThumb(QPainter& p) const {
    const QRectF thumb(imageType_ == 2 ? 3 : 1, thumbStart(), width() - (imageType_ == 2 ? 6 : 2),
                       kThumbHeight);
    // An invalid QColor means no tint, which leaves the face its normal gradient.
    skin::paintRaisedFace(p, thumb, dragging(), imageType_ == 1 ? kBlueThumb : QColor());
    // The grip: an accent line while focused, a dark one otherwise.
    const QColor grip = hasFocus() ? skin::colour::accent : QColor(0, 0, 0, 130);
    p.setPen(QPen(grip, imageType_ == 2 ? 2 : 1));
    const qreal gy = thumb.center().y();
    p.drawLine(QPointF(thumb.left() + 3, gy), QPointF(thumb.right() - 3, gy));
}

void TWebEQSliderV::paintPositionHint(QPainter& p) const {
    QFont f = font();
    f.setPixelSize(9);
    p.setFont(f);
    const int boxHeight = QFontMetrics(f).height() + 2;
    // The box sits at the end away from the thumb. The exact middle counts as the bottom case: in
    // 0 to 100, position 50 puts it there and 51 moves it to the top.
    const QRectF box(0, positionHintAtTop() ? 0 : height() - boxHeight, width(), boxHeight);
    p.setPen(Qt::NoPen);
    p.setBrush(skin::colour::tipBase);
    p.drawRoundedRect(box, 2, 2);
    p.setPen(skin::colour::tipText);
    p.drawText(box, Qt::AlignCenter, QString::number(positionHint()));
}

void TWebEQSliderV::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), bgColor_);
    // Set after the background fill, so a disabled slider fades only its scale and thumb; the
    // value box and focus mark are drawn at full strength again.
    if (!isEnabled()) p.setOpacity(skin::kDisabledOpacity);
    paintScale(p);
    paintThumb(p);
    p.setOpacity(1);
    if (showPosHints_) paintPositionHint(p);
    if (hasFocus()) skin::paintFocusOutline(p, rect());
}

}  // namespace lyrovia::gui
