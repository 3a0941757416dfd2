// What the horizontal and the vertical slider share: the range Min..Max, the position kept inside it, and
// the line and page steps of the keys. Setting them raises no events. GUI thread only.
#pragma once

#include <QWidget>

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

protected:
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
