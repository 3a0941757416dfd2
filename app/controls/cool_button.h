// The caption button of the dialogs: a push or toggle button with a caption or a glyph, painted as a
// raised face (the new style) or as one of three pictures (the old style). It reports the press
// (OnChange) and the click (OnChange's release, Enter, Space or its caption's accelerator). GUI thread
// only.
#pragma once

#include "app/controls/caption_button.h"

namespace lyrovia::gui {

// The grey a disabled glyph or caption pixel of colour c is drawn in: with a = 50 x (765 - r - g - b) /
// 300 (whole numbers), 255 - a when a is above 14, else 240; dark pixels stay visible as lighter greys.
QColor disabledGrey(const QColor& c);
// The picture with every pixel turned to its disabled grey, transparency kept.
QPixmap disabledPicture(const QPixmap& picture);

class TCoolButton : public CaptionButton {
    Q_OBJECT
    Q_PROPERTY(bool Down READ down WRITE setDown)
    Q_PROPERTY(bool IsToggleButton READ isToggleButton WRITE setToggleButton)
    Q_PROPERTY(bool State READ state WRITE setState)
    Q_PROPERTY(bool Transparent READ transparent WRITE setTransparent)
    Q_PROPERTY(bool NewStyleButton READ newStyleButton WRITE setNewStyleButton)

public:
    explicit TCoolButton(QWidget* parent = nullptr);

    bool down() const { return down_; }
    void setDown(bool on);
    bool isToggleButton() const { return toggle_; }
    void setToggleButton(bool on) { toggle_ = on; }
    bool state() const { return state_; }
    void setState(bool on) { state_ = on; }
    bool transparent() const { return transparent_; }
    void setTransparent(bool on);
    bool newStyleButton() const { return newStyle_; }
    void setNewStyleButton(bool on);

    QSize sizeHint() const override { return {50, 25}; }

signals:
    // The left button pressed it (Down set, or flipped on a toggle button).
    void OnChange();

protected:
    void keyClick() override;
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void press();
    void paintNewStyle(QPainter& p);

    bool down_ = false;
    bool toggle_ = false;
    bool state_ = false;
    bool transparent_ = false;
    bool newStyle_ = true;
    bool captured_ = false;
};

}  // namespace lyrovia::gui
