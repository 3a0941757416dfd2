// The horizontal slider (song progress and similar): Min at the left, Max at the right. The owner reads
// IsButtonDown to leave alone a slider the user is holding. GUI thread only.
#pragma once

#include <QWidget>

namespace lyrovia::gui {

class TCoolSliderH : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int Min READ min WRITE setMin)
    Q_PROPERTY(int Max READ max WRITE setMax)
    Q_PROPERTY(int Position READ position WRITE setPosition)
    Q_PROPERTY(int LineSize READ lineSize WRITE setLineSize)
    Q_PROPERTY(int PageSize READ pageSize WRITE setPageSize)
    Q_PROPERTY(int SelStart READ selStart WRITE setSelStart)
    Q_PROPERTY(int SelEnd READ selEnd WRITE setSelEnd)
    Q_PROPERTY(bool IsButtonDown READ isButtonDown)

public:
    static constexpr int kThumbWidth = 12;

    explicit TCoolSliderH(QWidget* parent = nullptr);

    int min() const { return min_; }
    void setMin(int value);  // keeps Min <= Max and clamps the position, without events
    int max() const { return max_; }
    void setMax(int value);
    int position() const { return position_; }
    void setPosition(int value);  // clamps and repaints at once, without events
    int lineSize() const { return lineSize_; }
    void setLineSize(int value) { lineSize_ = value; }
    int pageSize() const { return pageSize_; }
    void setPageSize(int value) { pageSize_ = value; }
    int selStart() const { return selStart_; }
    void setSelStart(int value);
    int selEnd() const { return selEnd_; }
    void setSelEnd(int value);
    bool isButtonDown() const { return buttonDown_; }

    // Left edge of the thumb for the current position.
    int thumbStart() const;

    QSize sizeHint() const override { return {150, 18}; }

signals:
    // While the user moves the slider (press, each drag step, each navigation key press).
    void OnScroll(int position);
    // When the user lets go (mouse button or navigation key released).
    void OnChange();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;

private:
    void press(int x);
    bool setPositionQuietly(int value);
    int travel() const { return std::max(1, width() - kThumbWidth); }

    int min_ = 0;
    int max_ = 99;
    int position_ = 50;
    int lineSize_ = 1;
    int pageSize_ = 2;
    int selStart_ = 0;
    int selEnd_ = 0;
    bool minAssigned_ = false;
    bool buttonDown_ = false;
    bool dragging_ = false;
    int grab_ = 0;
};

}  // namespace lyrovia::gui
