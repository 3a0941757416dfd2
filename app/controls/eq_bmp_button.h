// The picture button of the settings windows: a picture per state (up, down, disabled; or the painted
// face when none is given), an optional glyph and caption beside it, push or toggle. It keeps an enabled
// flag of its own: while that is off it shows its disabled picture and ignores presses. GUI thread only.
#pragma once

#include "app/controls/caption_button.h"

#include <QColor>
#include <QMenu>
#include <QPointer>

class QDragMoveEvent;
class QDropEvent;

namespace lyrovia::gui {

enum class TGlyphAlign { alLeft, alRight };

class TEQBmpButton : public CaptionButton {
    Q_OBJECT
    Q_PROPERTY(bool Enabled READ ownEnabled WRITE setOwnEnabled)
    Q_PROPERTY(QString CaptionDown READ captionDown WRITE setCaptionDown)
    Q_PROPERTY(bool Pressed READ pressed WRITE setPressed)
    Q_PROPERTY(bool ToggleButton READ toggleButton WRITE setToggleButton)

public:
    explicit TEQBmpButton(QWidget* parent = nullptr);

    bool ownEnabled() const { return ownEnabled_; }
    void setOwnEnabled(bool on);
    QString captionDown() const { return captionDown_; }
    void setCaptionDown(const QString& text);
    void setGlyphDown(const QPixmap& p);
    int glyphLeft() const { return glyphLeft_; }
    void setGlyphLeft(int v);
    int glyphTop() const { return glyphTop_; }
    void setGlyphTop(int v);
    TGlyphAlign glyphAlign() const { return glyphAlign_; }
    void setGlyphAlign(TGlyphAlign a);
    QColor transparentColor() const { return transparentColor_; }
    void setTransparentColor(const QColor& c);
    bool useTransparency() const { return useTransparency_; }
    void setUseTransparency(bool on);
    QColor bgColor() const { return bgColor_; }
    void setBgColor(const QColor& c);
    bool pressed() const { return pressed_; }
    void setPressed(bool on);
    bool toggleButton() const { return toggle_; }
    void setToggleButton(bool on) { toggle_ = on; }
    bool stretch() const { return stretch_; }
    void setStretch(bool on);
    bool showFocus() const { return showFocus_; }
    void setShowFocus(bool on);
    bool draw3dBorder() const { return draw3dBorder_; }
    void setDraw3dBorder(bool on);
    // Presses and releases leave the repaint to the owner.
    bool invalidateOff() const { return invalidateOff_; }
    void setInvalidateOff(bool on) { invalidateOff_ = on; }
    QMenu* popupMenu() const { return popupMenu_; }
    void setPopupMenu(QMenu* menu) { popupMenu_ = menu; }

    // The picture of the current state, with the transparent colour taken out when asked (null: the
    // painted face).
    QPixmap statePicture() const;

    QSize sizeHint() const override { return {20, 20}; }

signals:
    // The left button pressed it (Pressed set, or flipped on a toggle button).
    void OnDown();
    void OnMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint at);
    void OnMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint at);
    // Something dragged over it (the receiver accepts or ignores the event) and dropped on it.
    void OnDragOver(QDragMoveEvent* e);
    void OnDragDrop(QDropEvent* e);

protected:
    // A click while the own flag is on.
    void keyClick() override;
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    void press(bool toggles);
    void paintIfAllowed();

    bool ownEnabled_ = true;
    QString captionDown_;
    QPixmap glyphDown_;
    int glyphLeft_ = 4, glyphTop_ = 4;
    TGlyphAlign glyphAlign_ = TGlyphAlign::alLeft;
    QColor transparentColor_{0, 255, 0};
    bool useTransparency_ = false;
    QColor bgColor_{Qt::black};
    bool pressed_ = false;
    bool toggle_ = false;
    bool stretch_ = false;
    bool showFocus_ = true;
    bool draw3dBorder_ = false;
    bool invalidateOff_ = false;
    bool captured_ = false;
    QPointer<QMenu> popupMenu_;
};

}  // namespace lyrovia::gui
