// The recessed family: a well (TRecessedPanel), the LED toggle (TLedButton) and the level meter
// (TLedProgress). GUI thread only.
#pragma once

#include <QWidget>

namespace lyrovia::gui {

class TRecessedPanel : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int Bevel READ bevel WRITE setBevel)
public:
    explicit TRecessedPanel(QWidget* parent = nullptr);
    int bevel() const { return bevel_; }
    void setBevel(int bevel);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    int bevel_ = 0;
};

enum class TLedType { redLedButton, greenLedButton, yellowLedButton, blueLedButton };

// A lamp on a small face: a press toggles it (mute, solo, ...).
class TLedButton : public TRecessedPanel {
    Q_OBJECT
    Q_PROPERTY(bool State READ state WRITE setState)
    Q_PROPERTY(int LedPosX READ ledPosX WRITE setLedPosX)
    Q_PROPERTY(int LedPosY READ ledPosY WRITE setLedPosY)
public:
    explicit TLedButton(QWidget* parent = nullptr);

    TLedType ledType() const { return ledType_; }
    void setLedType(TLedType type);
    bool state() const { return state_; }
    void setState(bool on);  // no OnChange: only the user's press raises it
    // The lamp is centred; these move it from there, in pixels.
    int ledPosX() const { return ledPosX_; }
    void setLedPosX(int x);
    int ledPosY() const { return ledPosY_; }
    void setLedPosY(int y);
    bool isPressed() const { return pressed_; }

    QSize sizeHint() const override { return {22, 22}; }

signals:
    void OnChange();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void toggle();

    TLedType ledType_ = TLedType::redLedButton;
    bool state_ = false;
    int ledPosX_ = 0;
    int ledPosY_ = 0;
    bool pressed_ = false;
};

// A segmented level column. The whole column takes the colour of the level's set, so a loud signal
// turns the meter red at a glance.
class TLedProgress : public TRecessedPanel {
    Q_OBJECT
    Q_PROPERTY(int Level READ level WRITE setLevel)
public:
    static constexpr int kMaxLevel = 19;

    explicit TLedProgress(QWidget* parent = nullptr);
    int level() const { return level_; }
    void setLevel(int level);  // clamped to 0-19; repaints at once on a change

    // Colour set of a level: 0 (14-19, red), 1 (10-13, orange), 2 (7-9, yellow), 3 (0-6, green).
    static int colourSet(int level);
    // Height in pixels of the column for level in a meter height pixels high.
    static int columnHeight(int level, int height);

    QSize sizeHint() const override { return {20, 86}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    int level_ = 0;
};

}  // namespace lyrovia::gui
