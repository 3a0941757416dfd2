/*
 * Turns mouse and key input into the down_ flag and signals, and paints from that flag. A mouse
 * click runs through press(), which sets captured_ and emits OnChange, then through the release,
 * which emits OnClick only if captured_ was set. keyClick() emits OnClick in one step, without
 * OnChange. paintEvent() picks the picture for the current state or hands over to paintNewStyle().
 */
#include "app/controls/cool_button.h"

#include "app/controls/skin.h"

#include <QMouseEvent>
#include <QPainter>

namespace lyrovia::gui {

QColor disabledGrey(const QColor& c) {
    constexpr int kStrength = 50;
    // Black gives a = 50 x 765 / 300 = 127 and so grey 128; white gives a = 0 and so 240. The cut
    // at 14 leaves no jump, as a = 15 also gives 240, so results stay within 128..240.
    const int a = kStrength * (765 - c.red() - c.green() - c.blue()) / 300;
    const int grey = a > 14 ? 255 - a : 240;
    return QColor(grey, grey, grey, c.alpha());
}

QPixmap disabledPicture(const QPixmap& picture) {
    QImage image = picture.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixelColor(x, y, disabledGrey(image.pixelColor(x, y)));
    QPixmap grey = QPixmap::fromImage(image);
    // Keeps the logical size, by which paintNewStyle() centres the glyph, equal to the original's
    // on high-density screens.
    grey.setDevicePixelRatio(picture.devicePixelRatio());
    return grey;
}

TCoolButton::TCoolButton(QWidget* parent) : CaptionButton(parent) { resize(50, 25); }

void TCoolButton::setDown(bool on) {
    if (down_ == on) return;
    down_ = on;
    update();
}

void TCoolButton::setTransparent(bool on) {
    transparent_ = on;
    update();
}

void TCoolButton::setNewStyleButton(bool on) {
    newStyle_ = on;
    update();
}

void TCoolButton::press() {
    if (!isEnabled()) return;
    down_ = toggle_ ? !down_ : true;
    captured_ = true;
    setFocus(Qt::MouseFocusReason);
    repaint();
    emit OnChange();
}

void TCoolButton::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) press();
}

// Qt delivers the second press of a quick pair here, so two fast clicks on a toggle button flip it
// twice.
void TCoolButton::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) press();
}

void TCoolButton::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || !isEnabled()) return;
    if (!toggle_) down_ = false;
    const bool wasCaptured = captured_;
    // Cleared and repainted before the signal, so a slow OnClick handler runs with the button
    // already redrawn.
    captured_ = false;
    repaint();
    if (wasCaptured) emit OnClick();
}

void TCoolButton::keyClick() {
    if (toggle_) {
        down_ = !down_;
        state_ = !state_;
        repaint();
    }
    emit OnClick();
}

void TCoolButton::paintNewStyle(QPainter& p) {
    const QRectF face = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (!isEnabled()) p.setOpacity(skin::kDisabledOpacity);
    skin::paintRaisedFace(p, face, down_);
    // The caption and glyph carry their own disabled grey and must not be faded a second time.
    p.setOpacity(1);
    const QPoint shift = down_ ? QPoint(1, 1) : QPoint();
    if (!caption_.isEmpty()) {
        p.setFont(font());
        p.setPen(isEnabled() ? skin::colour::text : disabledGrey(skin::colour::text));
        p.drawText(rect().translated(shift), Qt::AlignCenter | Qt::TextShowMnemonic, caption_);
    } else if (!glyph_.isNull()) {
        const QPixmap picture = isEnabled() ? glyph_ : disabledPicture(glyph_);
        const QSizeF size = picture.deviceIndependentSize();
        p.drawPixmap(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2) + shift, picture);
    }
}

void TCoolButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!transparent_) p.fillRect(rect(), palette().window());
    const QPixmap& picture = !isEnabled() ? disImage_ : down_ ? downImage_ : upImage_;
    // The old style shows the state's picture; a button given none keeps the painted face.
    if (!newStyle_ && !picture.isNull())
        p.drawPixmap(QPointF(0, 0), picture);
    else
        paintNewStyle(p);
    if (hasFocus()) skin::paintFocusOutline(p, QRectF(rect()).adjusted(1, 1, -1, -1));
}

}  // namespace lyrovia::gui
