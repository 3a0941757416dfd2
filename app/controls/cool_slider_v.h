// The vertical slider (the channel strips' volumes): Min at the top, Max at the bottom. A press on the
// thumb drags it; a press beside it walks the thumb toward the pointer. GUI thread only.
#pragma once

#include "app/controls/cool_slider_base.h"

namespace lyrovia::gui {

class TCoolSliderV : public CoolSliderBase {
    Q_OBJECT

public:
    static constexpr int kThumbWidth = 14;
    static constexpr int kThumbHeight = 10;

    explicit TCoolSliderV(QWidget* parent = nullptr);

    QSize sizeHint() const override { return {kThumbWidth, 150}; }

signals:
    // While the user moves the slider: the press, each drag step, each key press.
    void OnScroll(int position);
    // The press and each key press.
    void OnChange();

protected:
    void pressed() override;
    void dragged() override;
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
};

}  // namespace lyrovia::gui
