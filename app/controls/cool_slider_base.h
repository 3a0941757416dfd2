// What the horizontal and the vertical sliders share: the range Min..Max, the position kept inside it, the
// line and page steps of the keys, where the thumb lies along the slider (Min at the top or left), and the
// mouse: a press on the thumb drags it keeping where it was grabbed, a press beside it walks the thumb to
// the pointer; then the slider takes the focus. Setting the values raises no events; each slider reports
// presses, drags, releases and keys its own way. GUI thread only.
#pragma once

#include <QWidget>

#include <optional>

namespace lyrovia::gui {

class CoolSliderBase : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int Min READ min WRITE setMin)
    Q_PROPERTY(int Max READ max WRITE setMax)
    Q_PROPERTY(int Position READ position WRITE setPosition)
    Q_PROPERTY(int LineSize READ lineSize WRITE setLineSize)
    Q_PROPERTY(int PageSize READ pageSize WRITE setPageSize)

public:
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

    // Where the thumb starts along the slider: round((L - K) x (Position - Min) / (Max - Min)), L being
    // the control's length along the slider and K the thumb's.
    int thumbStart() const;

protected:
    // thumbLength: the thumb's size along the slider, in pixels.
    CoolSliderBase(Qt::Orientation orientation, int thumbLength, QWidget* parent);

    // The left button pressed (or double-clicked), after the thumb was grabbed or walked to the pointer.
    virtual void pressed() = 0;
    // The thumb dragged to a new place.
    virtual void dragged() = 0;
    // True for a slider that drags after any press, the thumb walked to the pointer first.
    virtual bool dragsAfterAnyPress() const { return false; }

    // The thumb is held: from the press to the release, which each slider ends with endDrag.
    bool dragging() const { return dragging_; }
    void endDrag() { dragging_ = false; }

    int sliderLength() const { return orientation_ == Qt::Vertical ? height() : width(); }
    int thumbLength() const { return thumbLength_; }
    // Where a navigation key (Page Up/Down, Home, End, the arrows) takes the position; none for other keys.
    std::optional<int> keyTarget(int key) const;
    // Clamps, stores and repaints at once; true when the position changed.
    bool setPositionQuietly(int value);

    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;

    int min_ = 0;
    int max_ = 99;
    int position_ = 50;
    int lineSize_ = 1;
    int pageSize_ = 2;

private:
    // The pointer's place along the slider.
    int along(const QMouseEvent& e) const;
    bool onThumb(int pointer) const {
        return pointer >= thumbStart() && pointer < thumbStart() + thumbLength_;
    }
    void press(int pointer);
    // Off the thumb: steps the position by one toward pointer until the thumb covers it.
    void walkTo(int pointer);
    // The position for a pointer dragging the thumb grabbed grab pixels from its start.
    void dragTo(int pointer, int grab);

    const Qt::Orientation orientation_;
    const int thumbLength_;
    bool minAssigned_ = false;
    bool dragging_ = false;
    int grab_ = 0;
};

}  // namespace lyrovia::gui
