// The vertical slider (the channel strips' volumes): Min at the top, Max at the bottom. A press on the
// thumb drags it; a press beside it walks the thumb toward the pointer. GUI thread only.
#pragma once

#include <QWidget>

namespace lyrovia::gui {

class TCoolSliderV : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int Min READ min WRITE setMin)
    Q_PROPERTY(int Max READ max WRITE setMax)
    Q_PROPERTY(int Position READ position WRITE setPosition)
    Q_PROPERTY(int LineSize READ lineSize WRITE setLineSize)
    Q_PROPERTY(int PageSize READ pageSize WRITE setPageSize)

public:
    static constexpr int kThumbWidth = 14;
    static constexpr int kThumbHeight = 10;

    explicit TCoolSliderV(QWidget* parent = nullptr);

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

    // Top edge of the thumb for the current position.
    int thumbStart() const;

    QSize sizeHint() const override { return {kThumbWidth, 150}; }

signals:
    // While the user moves the slider: the press, each drag step, each key press.
    void OnScroll(int position);
    // The press and each key press.
    void OnChange();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void press(int y);
    bool setPositionQuietly(int value);
    int travel() const { return std::max(1, height() - kThumbHeight); }

    int min_ = 0;
    int max_ = 99;
    int position_ = 50;
    int lineSize_ = 1;
    int pageSize_ = 2;
    bool minAssigned_ = false;
    bool dragging_ = false;
    int grab_ = 0;
};

}  // namespace lyrovia::gui
