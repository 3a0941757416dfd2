// Vertical faders (record level, wave output, echo delay): higher values at the top, a hint with the
// value in percent (kept away while the left button is held), a right click on the thumb centres it.
// GUI thread only.
#pragma once

#include <QPixmap>
#include <QWidget>

namespace lyrovia::gui {

class TFader : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int LoLimit READ loLimit WRITE setLoLimit)
    Q_PROPERTY(int HiLimit READ hiLimit WRITE setHiLimit)
    Q_PROPERTY(int CurrentPos READ currentPos WRITE setCurrentPos)

public:
    int loLimit() const { return lo_; }
    void setLoLimit(int value);  // pushes HiLimit up when needed; clamps the position (with OnChange)
    int hiLimit() const { return hi_; }
    void setHiLimit(int value);
    int currentPos() const { return pos_; }
    void setCurrentPos(int value);  // clamps; on a change repaints, sets the hint and raises OnChange

    int thumbHeight() const { return thumbHeight_; }
    // Top of the thumb for the current position.
    int thumbTop() const;
    // The hint's percentage for the current position.
    int hintPercent() const;

    QSize sizeHint() const override { return {20, 60}; }

signals:
    void OnChange();

protected:
    TFader(int thumbHeight, int hintBase, QWidget* parent);

    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

    virtual QColor gripColour() const;

private:
    void press(int y);
    bool onThumb(int y) const { return y >= thumbTop() && y < thumbTop() + thumbHeight_; }
    bool applyPosition(int value);

    const int thumbHeight_;
    const int hintBase_;  // 0: 0-100 %; 50: 50-150 %
    int lo_ = 0;
    int hi_ = 63;
    int pos_ = 31;
    bool loAssigned_ = false;
    bool dragging_ = false;
    bool hintHeld_ = false;  // from a left press to its release
    int grab_ = 0;
};

// The record level and wave output faders.
class TRecSlider : public TFader {
    Q_OBJECT
    Q_PROPERTY(QPixmap Image READ image WRITE setImage)
public:
    explicit TRecSlider(QWidget* parent = nullptr) : TFader(28, 0, parent) {}
    // A picture drawn at the thumb's top-left corner (the owner's mark on the thumb).
    QPixmap image() const { return image_; }
    void setImage(const QPixmap& picture);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QPixmap image_;
};

// The same fader on a plain face (volume faders of dialogs).
class TVSlider : public TFader {
    Q_OBJECT
public:
    explicit TVSlider(QWidget* parent = nullptr) : TFader(28, 0, parent) {}
};

// The echo delay: a slim thumb whose grip lights up once the echo is audible.
class TEchoTrackbar : public TFader {
    Q_OBJECT
public:
    explicit TEchoTrackbar(QWidget* parent = nullptr) : TFader(8, 50, parent) {}

protected:
    QColor gripColour() const override;
};

}  // namespace lyrovia::gui
