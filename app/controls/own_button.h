// The small info and notes buttons: a face with a glyph that reports every left click. GUI thread only.
#pragma once

#include "app/controls/led_controls.h"

namespace lyrovia::gui {

enum class TOwnButtonType { infoButton, notesButton };

class TOwnButton : public TRecessedPanel {
    Q_OBJECT
public:
    explicit TOwnButton(QWidget* parent = nullptr);
    TOwnButtonType ownType() const { return type_; }
    void setOwnType(TOwnButtonType type);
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
    bool pressed_ = false;
};

}  // namespace lyrovia::gui
