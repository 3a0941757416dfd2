/*
 * Runs a push or toggle button whose look comes from pressed_ and ownEnabled_. press() sets
 * pressed_ and captured_ and emits OnDown; the matching release emits OnClick, which keyClick()
 * also emits without touching pressed_. OnMouseDown comes before these signals and OnMouseUp after
 * them, for whichever mouse button and even while ownEnabled_ is off. paintEvent() draws in
 * layers: the state's picture or the painted face, then border, glyph, caption and focus outline.
 */
#include "app/controls/eq_bmp_button.h"

#include "app/controls/skin.h"

#include <QBitmap>
#include <QContextMenuEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>

namespace lyrovia::gui {

TEQBmpButton::TEQBmpButton(QWidget* parent) : CaptionButton(parent) {
    setAcceptDrops(true);
    resize(20, 20);
}

void TEQBmpButton::setOwnEnabled(bool on) {
    ownEnabled_ = on;
    update();
}

void TEQBmpButton::setCaptionDown(const QString& text) {
    captionDown_ = text;
    update();
}

void TEQBmpButton::setGlyphDown(const QPixmap& p) {
    glyphDown_ = p;
    update();
}
void TEQBmpButton::setGlyphLeft(int v) {
    glyphLeft_ = v;
    update();
}
void TEQBmpButton::setGlyphTop(int v) {
    glyphTop_ = v;
    update();
}
void TEQBmpButton::setGlyphAlign(TGlyphAlign a) {
    glyphAlign_ = a;
    update();
}
void TEQBmpButton::setTransparentColor(const QColor& c) {
    transparentColor_ = c;
    update();
}
void TEQBmpButton::setUseTransparency(bool on) {
    useTransparency_ = on;
    update();
}
void TEQBmpButton::setBgColor(const QColor& c) {
    bgColor_ = c;
    update();
}
void TEQBmpButton::setPressed(bool on) {
    pressed_ = on;
    update();
}
void TEQBmpButton::setStretch(bool on) {
    stretch_ = on;
    update();
}
void TEQBmpButton::setShowFocus(bool on) {
    showFocus_ = on;
    update();
}
void TEQBmpButton::setDraw3dBorder(bool on) {
    draw3dBorder_ = on;
    update();
}

QPixmap TEQBmpButton::statePicture() const {
    QPixmap picture = !ownEnabled_ ? disImage_ : pressed_ ? downImage_ : upImage_;
    // Works on a local copy, so the stored picture keeps its pixels. Those that match
    // transparentColor_ become holes, through which paintEvent() shows bgColor_.
    if (useTransparency_ && !picture.isNull())
        picture.setMask(picture.createMaskFromColor(transparentColor_, Qt::MaskInColor));
    return picture;
}

void TEQBmpButton::paintIfAllowed() {
    // Holds back only the repaint asked for by a press or release; the setters still schedule
    // theirs.
    if (!invalidateOff_) repaint();
}

void TEQBmpButton::press(bool toggles) {
    if (!ownEnabled_) return;
    // A double click on a toggle button therefore ends pressed either way: from up, the first
    // press lowers it and the second keeps it down; from down, the first raises it and the second
    // lowers it again.
    pressed_ = toggle_ && toggles ? !pressed_ : true;
    setFocus(Qt::MouseFocusReason);
    captured_ = true;
    paintIfAllowed();
    emit OnDown();
}

void TEQBmpButton::mousePressEvent(QMouseEvent* e) {
    emit OnMouseDown(e->button(), e->modifiers(), e->position().toPoint());
    if (e->button() == Qt::LeftButton) press(true);
}

void TEQBmpButton::mouseDoubleClickEvent(QMouseEvent* e) {
    emit OnMouseDown(e->button(), e->modifiers(), e->position().toPoint());
    // A double click presses without toggling.
    if (e->button() == Qt::LeftButton) press(false);
}

void TEQBmpButton::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && ownEnabled_ && captured_) {
        if (!toggle_) pressed_ = false;
        captured_ = false;
        // The repaint comes after the handlers have run, so it also shows what they changed on the
        // button.
        emit OnClick();
        paintIfAllowed();
    }
    emit OnMouseUp(e->button(), e->modifiers(), e->position().toPoint());
}

void TEQBmpButton::keyClick() {
    // ownEnabled_ is separate from the widget's own enabled state, so keys can still arrive while
    // it is off and are refused here.
    if (ownEnabled_) emit OnClick();
}

void TEQBmpButton::contextMenuEvent(QContextMenuEvent* e) {
    // A QPointer turns null when its menu is destroyed, and the default handling then takes over.
    if (popupMenu_)
        popupMenu_->popup(e->globalPos());
    else
        QWidget::contextMenuEvent(e);
}

// Without an accepted enter event, Qt sends no move or drop events.
void TEQBmpButton::dragEnterEvent(QDragEnterEvent* e) {
    // Only an owner that takes drops says which ones it takes.
    if (isSignalConnected(QMetaMethod::fromSignal(&TEQBmpButton::OnDragOver))) e->acceptProposedAction();
}

// The event lives only for this call, so receivers need a direct connection.
void TEQBmpButton::dragMoveEvent(QDragMoveEvent* e) { emit OnDragOver(e); }

void TEQBmpButton::dropEvent(QDropEvent* e) { emit OnDragDrop(e); }

void TEQBmpButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPixmap picture = statePicture();
    if (picture.isNull()) {
        // No pictures given: the painted face, pressed or up, faded while the own flag is off.
        if (!ownEnabled_) p.setOpacity(skin::kDisabledOpacity);
        skin::paintRaisedFace(p, rect(), pressed_);
    } else {
        if (useTransparency_) p.fillRect(rect(), bgColor_);
        if (stretch_)
            p.drawPixmap(rect(), picture);
        else
            p.drawPixmap(QPointF(0, 0), picture);
    }
    if (draw3dBorder_) {
        // Undoes the fading of a disabled painted face, which would dim the border too.
        p.setOpacity(1);
        const QRectF edge = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        // Light on the top and left looks raised; the pressed state swaps the colours to look
        // sunken.
        p.setPen(QPen(pressed_ ? QColor(0, 0, 0, 140) : QColor(255, 255, 255, 70), 1));
        p.drawLine(edge.topLeft(), edge.topRight());
        p.drawLine(edge.topLeft(), edge.bottomLeft());
        p.setPen(QPen(pressed_ ? QColor(255, 255, 255, 70) : QColor(0, 0, 0, 140), 1));
        p.drawLine(edge.bottomLeft(), edge.bottomRight());
        p.drawLine(edge.topRight(), edge.bottomRight());
    }

    // The glyph from the chosen edge, the caption beside it.
    const QPixmap glyph = pressed_ && !glyphDown_.isNull() ? glyphDown_ : glyph_;
    const QString text = pressed_ && !captionDown_.isEmpty() ? captionDown_ : caption_;
    const QSizeF glyphSize = glyph.isNull() ? QSizeF() : glyph.deviceIndependentSize();
    const bool left = glyphAlign_ == TGlyphAlign::alLeft;
    // glyphLeft_ counts from the chosen edge: at width 100, with a glyph 16 wide and glyphLeft_ 4,
    // the glyph starts at 4 or at 80, and the caption gets 24..100 or 0..76.
    const qreal glyphX = left ? glyphLeft_ : width() - glyphLeft_ - glyphSize.width();
    if (!glyph.isNull()) p.drawPixmap(QPointF(glyphX, glyphTop_), glyph);
    if (!text.isEmpty()) {
        QRectF room = rect();
        int align = Qt::AlignCenter;
        if (!glyph.isNull() && left) {
            room.setLeft(glyphX + glyphSize.width() + 4);
            align = Qt::AlignLeft | Qt::AlignVCenter;
        } else if (!glyph.isNull()) {
            room.setRight(glyphX - 4);
            align = Qt::AlignRight | Qt::AlignVCenter;
        }
        p.setFont(font());
        p.setPen(ownEnabled_ ? skin::colour::text : skin::colour::secondaryText);
        p.drawText(room, align | Qt::TextShowMnemonic, text);
    }
    if (hasFocus() && showFocus_) skin::paintFocusOutline(p, rect());
}

}  // namespace lyrovia::gui
