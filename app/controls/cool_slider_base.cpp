/*
 * Converts between the position and pixels along the slider: thumbStart() maps the position to the
 * thumb's place and dragTo() maps the pointer back. Position changes pass through
 * setPositionQuietly(), which clamps and repaints but emits nothing; press() and mouseMoveEvent()
 * then call pressed() and dragged(), where the derived slider reports the change.
 */
#include "app/controls/cool_slider_base.h"

#include "app/controls/rounding.h"

#include <QMouseEvent>

#include <algorithm>

namespace lyrovia::gui {

CoolSliderBase::CoolSliderBase(Qt::Orientation orientation, int thumbLength, QWidget* parent)
    : QWidget(parent), orientation_(orientation), thumbLength_(thumbLength) {
    setFocusPolicy(Qt::StrongFocus);
    // Qt skips erasing the background, so a derived paintEvent must fill the whole rectangle.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CoolSliderBase::setMin(int value) {
    const bool first = !minAssigned_;
    minAssigned_ = true;
    min_ = value;
    // The first assignment comes while the owner sets the slider up: limits and position may still be
    // in any order, so nothing is adjusted yet.
    if (first) return;
    // The limit set last wins: with Max 99, a later setMin(120) lifts both Max and the position to
    // 120.
    if (max_ < min_) max_ = min_;
    setPositionQuietly(position_);
}

void CoolSliderBase::setMax(int value) {
    max_ = value;
    if (min_ > max_) min_ = max_;
    setPositionQuietly(position_);
}

bool CoolSliderBase::setPositionQuietly(int value) {
    // The first setMin() can leave min_ above max_, and std::clamp is undefined for reversed
    // bounds; the inner max then pins the position to min_.
    value = std::clamp(value, min_, std::max(min_, max_));
    if (value == position_) return false;
    position_ = value;
    if (isVisible()) repaint();
    return true;
}

void CoolSliderBase::setPosition(int value) { setPositionQuietly(value); }

int CoolSliderBase::thumbStart() const {
    if (max_ <= min_) return 0;
    return roundHalfEven(static_cast<double>(sliderLength() - thumbLength_) * (position_ - min_) /
                         (max_ - min_));
}

int CoolSliderBase::along(const QMouseEvent& e) const {
    return qRound(orientation_ == Qt::Vertical ? e.position().y() : e.position().x());
}

void CoolSliderBase::press(int pointer) {
    const bool grabbed = onThumb(pointer);
    if (!grabbed) walkTo(pointer);
    if (grabbed || dragsAfterAnyPress()) {
        dragging_ = true;
        // Measured after the walk, so the first drag step does not make the thumb jump.
        grab_ = pointer - thumbStart();
    }
    setFocus(Qt::MouseFocusReason);
    pressed();
}

void CoolSliderBase::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) press(along(*e));
}

void CoolSliderBase::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) press(along(*e));
}

void CoolSliderBase::mouseMoveEvent(QMouseEvent* e) {
    if (!dragging_) return;
    dragTo(along(*e), grab_);
    dragged();
}

void CoolSliderBase::walkTo(int pointer) {
    while (!onThumb(pointer))
        if (!setPositionQuietly(position_ + (pointer < thumbStart() ? -1 : 1))) break;
}

void CoolSliderBase::dragTo(int pointer, int grab) {
    // At least 1, so a slider no longer than its thumb does not divide by zero.
    const int travel = std::max(1, sliderLength() - thumbLength_);
    // With length 150, thumb 12 and range 0..99, pointer 80 grabbed at 5 gives 75 x 99 / 138 =
    // 53.8, so 54.
    setPositionQuietly(roundHalfEven(static_cast<double>(pointer - grab) * (max_ - min_) / travel + min_));
}

// Targets are not clamped, so callers pass them through setPositionQuietly().
std::optional<int> CoolSliderBase::keyTarget(int key) const {
    switch (key) {
    case Qt::Key_PageUp:
        return position_ - pageSize_;
    case Qt::Key_PageDown:
        return position_ + pageSize_;
    case Qt::Key_End:
        return max_;
    case Qt::Key_Home:
        return min_;
    case Qt::Key_Left:
    case Qt::Key_Up:
        return position_ - lineSize_;
    case Qt::Key_Right:
    case Qt::Key_Down:
        return position_ + lineSize_;
    default:
        return std::nullopt;
    }
}

}  // namespace lyrovia::gui
