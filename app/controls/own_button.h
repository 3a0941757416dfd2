// The small info and notes buttons: a face with a glyph that reports every left click. GUI thread only.
#pragma once

#include "app/controls/led_controls.h"

namespace lyrovia::gui {

enum class TOwnButtonType { infoButton, notesButton };

class TOwnButton : public TRecessedPanel {
    Q_OBJECT
    Q_PROPERTY(int BitPosX READ bitPosX WRITE setBitPosX)
    Q_PROPERTY(int BitPosY READ bitPosY WRITE setBitPosY)
public:
    explicit TOwnButton(QWidget* parent = nullptr);
    TOwnButtonType ownType() const { return type_; }
    void setOwnType(TOwnButtonType type);
    // The glyph's distance from the left and top edges (and from the right and bottom ones).
    int bitPosX() const { return bitPosX_; }
    void setBitPosX(int x);
    int bitPosY() const { return bitPosY_; }
    void setBitPosY(int y);
    // Where the glyph is drawn: BitPosX, BitPosY in from the edges, a pixel right and down while pressed.
    QRectF glyphBox() const;
    bool isPressed() const { return pressed_; }
    QSize sizeHint() const override { return {22, 22}; }

signals:
    void OnClick();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    TOwnButtonType type_ = TOwnButtonType::infoButton;
    int bitPosX_ = 3;
    int bitPosY_ = 3;
    bool pressed_ = false;
};

}  // namespace lyrovia::gui
