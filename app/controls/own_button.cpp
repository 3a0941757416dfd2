#include "app/controls/own_button.h"

#include "app/controls/skin.h"

#include <QMouseEvent>
#include <QPainter>

namespace lyrovia::gui {

TOwnButton::TOwnButton(QWidget* parent) : TRecessedPanel(parent) { resize(20, 20); }

void TOwnButton::setOwnType(TOwnButtonType type) {
    type_ = type;
    update();
}

void TOwnButton::setBitPosX(int x) {
    bitPosX_ = x;
    update();
}

void TOwnButton::setBitPosY(int y) {
    bitPosY_ = y;
    update();
}

QRectF TOwnButton::glyphBox() const {
    QRectF box = QRectF(rect()).adjusted(bitPosX_, bitPosY_, -bitPosX_, -bitPosY_);
    if (pressed_) box.translate(1, 1);
    return box;
}

void TOwnButton::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    pressed_ = true;
    repaint();
}

void TOwnButton::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    pressed_ = false;
    repaint();
    emit OnClick();
}

void TOwnButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (!isEnabled()) p.setOpacity(skin::kDisabledOpacity);
    QRectF r = rect();
    skin::paintRaisedFace(p, r, pressed_);
    skin::paintGlyph(p, type_ == TOwnButtonType::infoButton ? skin::Glyph::Info : skin::Glyph::Notes,
                     glyphBox(), skin::colour::text);
}

}  // namespace lyrovia::gui
