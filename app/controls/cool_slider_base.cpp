#include "app/controls/cool_slider_base.h"

#include <algorithm>

namespace lyrovia::gui {

CoolSliderBase::CoolSliderBase(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CoolSliderBase::setMin(int value) {
    const bool first = !minAssigned_;
    minAssigned_ = true;
    min_ = value;
    // The first assignment comes while the owner sets the slider up: limits and position may still be
    // in any order, so nothing is adjusted yet.
    if (first) return;
    if (max_ < min_) max_ = min_;
    setPositionQuietly(position_);
}

void CoolSliderBase::setMax(int value) {
    max_ = value;
    if (min_ > max_) min_ = max_;
    setPositionQuietly(position_);
}

bool CoolSliderBase::setPositionQuietly(int value) {
    value = std::clamp(value, min_, std::max(min_, max_));
    if (value == position_) return false;
    position_ = value;
    if (isVisible()) repaint();
    return true;
}

void CoolSliderBase::setPosition(int value) { setPositionQuietly(value); }

}  // namespace lyrovia::gui
