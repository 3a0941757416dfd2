// The equaliser slider of the settings windows: vertical, Min at the top, with a scale beside its groove
// (a ticked centre line, a sunken groove, or the groove with a ruler), a thumb of one of three looks, and
// on request the position shown as a value between HintMin and HintMax. It reports presses, drags and
// releases; keys move it quietly and report when they are let go. GUI thread only.
#pragma once

#include "app/controls/cool_slider_base.h"

#include <QColor>

namespace lyrovia::gui {

class TWebEQSliderV : public CoolSliderBase {
    Q_OBJECT
    Q_PROPERTY(QColor BgColor READ bgColor WRITE setBgColor)
    Q_PROPERTY(QColor ScaleColor READ scaleColor WRITE setScaleColor)
    Q_PROPERTY(int ImageType READ imageType WRITE setImageType)
    Q_PROPERTY(int ScaleType READ scaleType WRITE setScaleType)
    Q_PROPERTY(int HintMin READ hintMin WRITE setHintMin)
    Q_PROPERTY(int HintMax READ hintMax WRITE setHintMax)
    Q_PROPERTY(bool ShowPosHints READ showPosHints WRITE setShowPosHints)

public:
    static constexpr int kThumbWidth = 18;
    static constexpr int kThumbHeight = 10;

    explicit TWebEQSliderV(QWidget* parent = nullptr);

    QColor bgColor() const { return bgColor_; }
    void setBgColor(const QColor& c);
    QColor scaleColor() const { return scaleColor_; }
    void setScaleColor(const QColor& c);
    // 0-2: the thumb's look (plain, blue, slim); the scale's kind (ticked line, groove, groove and ruler).
    int imageType() const { return imageType_; }
    void setImageType(int type);
    int scaleType() const { return scaleType_; }
    void setScaleType(int type);
    int hintMin() const { return hintMin_; }
    void setHintMin(int v);
    int hintMax() const { return hintMax_; }
    void setHintMax(int v);
    bool showPosHints() const { return showPosHints_; }
    void setShowPosHints(bool on);

    // The value shown for the position: HintMin + round((Position - Min) / (Max - Min) x (HintMax -
    // HintMin)); shown at the top when the position is past the middle (the thumb low), else at the bottom.
    int positionHint() const;
    bool positionHintAtTop() const { return 2 * position_ > min_ + max_; }

    QSize sizeHint() const override { return {kThumbWidth, 150}; }

signals:
    // The press and each drag step.
    void OnScroll(int position);
    // The press and the left button's release.
    void OnChange();
    // The left or right button let go.
    void OnMouseReleased(Qt::MouseButton button);
    // A key let go, except Tab, Enter, Shift, Ctrl and Escape.
    void OnKeyReleased(int key);

protected:
    void pressed() override;
    void dragged() override;
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;

private:
    void paintScale(QPainter& p) const;
    void paintThumb(QPainter& p) const;
    void paintPositionHint(QPainter& p) const;

    QColor bgColor_;
    QColor scaleColor_;
    int imageType_ = 0;
    int scaleType_ = 0;
    int hintMin_ = 0;
    int hintMax_ = 100;
    bool showPosHints_ = false;
};

}  // namespace lyrovia::gui
