/*
 * Turns mouse events into clicks and picks what a button shows for its state. A press that
 * acceptsPress() allows marks the button pressed and captured; the matching release settles the
 * pause state, repaints and emits OnClick. Painting asks virtual functions for the picture,
 * overlay, tint and glyph colour, so derived buttons alter their look without touching the event
 * code.
 */
#include "app/controls/bitmap_buttons.h"

#include <QMouseEvent>
#include <QPainter>

namespace lyrovia::gui {

TBmpButton::TBmpButton(skin::Glyph glyph, QWidget* parent) : QWidget(parent), glyph_(glyph) {
    resize(20, 20);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void TBmpButton::setGlyph(skin::Glyph glyph) {
    if (glyph_ == glyph) return;
    glyph_ = glyph;
    update();
}

void TBmpButton::setPauseButton(bool on) {
    pauseButton_ = on;
    paused_ = false;
}

void TBmpButton::setPaused(bool on) {
    if (!pauseButton_) return;
    paused_ = on;
    pressed_ = on;
    repaintNow();
}

void TBmpButton::setOwnEnabled(bool on) {
    ownEnabled_ = on;
    repaintNow();
}

void TBmpButton::repaintNow() {
    // repaint() draws before returning, where update() would wait for the event loop; a hidden
    // button is drawn when it is next shown.
    if (isVisible()) repaint();
}

void TBmpButton::setUpImage(const QPixmap& picture) {
    upImage_ = picture;
    update();
}

void TBmpButton::setDownImage(const QPixmap& picture) {
    downImage_ = picture;
    update();
}

void TBmpButton::setDisImage(const QPixmap& picture) {
    disImage_ = picture;
    update();
}

QPixmap TBmpButton::statePicture() const {
    // The own flag outranks the pressed state, so a held button that is switched off shows its
    // disabled picture.
    if (!ownEnabled_) return disImage_;
    return pressed_ ? downImage_ : upPicture();
}

bool TBmpButton::acceptsPress(bool) const { return true; }

QColor TBmpButton::glyphColour() const { return skin::colour::text; }

void TBmpButton::press() {
    pressed_ = true;
    captured_ = true;
    repaintNow();
}

void TBmpButton::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && acceptsPress(false)) press();
}

void TBmpButton::mouseDoubleClickEvent(QMouseEvent* e) {
    // Qt sends this in place of the second press of a quick pair, so without it the second click
    // would be lost.
    if (e->button() == Qt::LeftButton && acceptsPress(true)) press();
}

void TBmpButton::mouseReleaseEvent(QMouseEvent* e) {
    // Qt keeps the mouse grabbed by the pressed widget, so the release arrives wherever it happens.
    if (e->button() != Qt::LeftButton || !captured_) return;
    // One click on a pause button sets paused_ and leaves it down, the next clears both; other
    // buttons come up at once.
    paused_ = pauseButton_ ? !paused_ : false;
    pressed_ = paused_;
    captured_ = false;
    repaintNow();
    // Sent last, so a handler already reads the new paused and pressed state.
    emit OnClick();
}

void TBmpButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (const QPixmap picture = statePicture(); !picture.isNull()) {
        p.drawPixmap(QPointF(0, 0), picture);
        if (const QPixmap over = overlayPicture(); !over.isNull()) p.drawPixmap(QPointF(0, 0), over);
        return;
    }
    if (!ownEnabled_ || !isEnabled()) p.setOpacity(skin::kDisabledOpacity);
    QRectF r = rect();
    skin::paintRaisedFace(p, r, pressed_, faceTint());
    // The glyph takes 60% of the shorter side: 24 pixels on a 40 x 40 button.
    qreal side = std::min(r.width(), r.height()) * 0.6;
    QRectF box(0, 0, side, side);
    box.moveCenter(r.center());
    if (pressed_) box.translate(1, 1);
    skin::paintGlyph(p, glyph_, box, glyphColour());
}

void TRecBmpButton::setRecording(bool on) {
    recording_ = on;
    repaintNow();
}

void TRecBmpButton::setOnImage(const QPixmap& picture) {
    onImage_ = picture;
    update();
}

QPixmap TRecBmpButton::overlayPicture() const {
    // Drawn only over an up picture: a button without one takes the painted path, where faceTint()
    // shows the recording instead.
    return recording_ && !isPressed() && ownEnabled() ? onImage_ : QPixmap();
}

QColor TRecBmpButton::faceTint() const {
    return recording_ && !isPressed() ? skin::colour::record : QColor();
}

QColor TRecBmpButton::glyphColour() const {
    return recording_ && !isPressed() ? QColor(Qt::white) : skin::colour::record;
}

void TMonitorButton::setStateOn(bool on) {
    stateOn_ = on;
    repaintNow();
}

void TMonitorButton::setOffImage(const QPixmap& picture) {
    offImage_ = picture;
    update();
}

QColor TMonitorButton::glyphColour() const {
    return stateOn_ ? skin::colour::accent : skin::colour::secondaryText;
}

}  // namespace lyrovia::gui
