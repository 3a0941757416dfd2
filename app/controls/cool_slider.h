// The horizontal slider (song progress and similar): Min at the left, Max at the right. The owner reads
// IsButtonDown to leave alone a slider the user is holding. GUI thread only.
#pragma once

#include "app/controls/cool_slider_base.h"

namespace lyrovia::gui {

class TCoolSliderH : public CoolSliderBase {
    Q_OBJECT
    Q_PROPERTY(int SelStart READ selStart WRITE setSelStart)
    Q_PROPERTY(int SelEnd READ selEnd WRITE setSelEnd)
    Q_PROPERTY(bool IsButtonDown READ isButtonDown)

public:
    static constexpr int kThumbWidth = 12;

    explicit TCoolSliderH(QWidget* parent = nullptr);

    int selStart() const { return selStart_; }
    void setSelStart(int value);
    int selEnd() const { return selEnd_; }
    void setSelEnd(int value);
    bool isButtonDown() const { return buttonDown_; }

    QSize sizeHint() const override { return {150, 18}; }

signals:
    // While the user moves the slider (press, each drag step, each navigation key press).
    void OnScroll(int position);
    // When the user lets go (mouse button or navigation key released).
    void OnChange();

protected:
    void pressed() override;
    void dragged() override;
    // Any press drags, so a click on the track can be followed by sliding.
    bool dragsAfterAnyPress() const override { return true; }
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;

private:
    int selStart_ = 0;
    int selEnd_ = 0;
    bool buttonDown_ = false;
};

}  // namespace lyrovia::gui
