// What the horizontal and the vertical sliders share: the range Min..Max, the position kept inside it, the
// line and page steps of the keys, and where the thumb lies along the slider (Min at the top or left).
// Setting them raises no events; each slider raises its own. GUI thread only.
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
    explicit CoolSliderBase(QWidget* parent = nullptr);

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
    virtual int sliderLength() const = 0;
    virtual int thumbLength() const = 0;
    bool onThumb(int pointer) const {
        return pointer >= thumbStart() && pointer < thumbStart() + thumbLength();
    }
    // Off the thumb: steps the position by one toward pointer until the thumb covers it.
    void walkTo(int pointer);
    // The position for a pointer dragging the thumb grabbed grab pixels from its start.
    void dragTo(int pointer, int grab);
    // Where a navigation key (Page Up/Down, Home, End, the arrows) takes the position; none for other keys.
    std::optional<int> keyTarget(int key) const;
    // Clamps, stores and repaints at once; true when the position changed.
    bool setPositionQuietly(int value);

    int min_ = 0;
    int max_ = 99;
    int position_ = 50;
    int lineSize_ = 1;
    int pageSize_ = 2;

private:
    bool minAssigned_ = false;
};

}  // namespace lyrovia::gui
