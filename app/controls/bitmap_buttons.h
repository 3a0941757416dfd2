// The transport's push buttons. Each keeps an enabled flag of its own besides the widget's: the flag only
// changes the picture, and (except for the record button) clicks are still reported, so the owner's
// handlers test the flag before acting. A pause button stays down until it is clicked again. They paint
// a face with their glyph, or show the owner's pictures for their states when given some.
// GUI thread only.
#pragma once

#include "app/controls/skin.h"

#include <QPixmap>
#include <QWidget>

namespace lyrovia::gui {

class TBmpButton : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool PauseButton READ pauseButton WRITE setPauseButton)
    Q_PROPERTY(bool Paused READ paused WRITE setPaused)
    Q_PROPERTY(bool Enabled READ ownEnabled WRITE setOwnEnabled)
    Q_PROPERTY(QPixmap UpImage READ upImage WRITE setUpImage)
    Q_PROPERTY(QPixmap DownImage READ downImage WRITE setDownImage)
    Q_PROPERTY(QPixmap DisImage READ disImage WRITE setDisImage)

public:
    explicit TBmpButton(skin::Glyph glyph, QWidget* parent = nullptr);

    skin::Glyph glyph() const { return glyph_; }
    void setGlyph(skin::Glyph glyph);
    bool pauseButton() const { return pauseButton_; }
    void setPauseButton(bool on);  // clears Paused
    bool paused() const { return paused_; }
    void setPaused(bool on);  // only a pause button can be paused
    bool ownEnabled() const { return ownEnabled_; }
    void setOwnEnabled(bool on);
    bool isPressed() const { return pressed_; }
    QPixmap upImage() const { return upImage_; }
    void setUpImage(const QPixmap& picture);
    QPixmap downImage() const { return downImage_; }
    void setDownImage(const QPixmap& picture);
    QPixmap disImage() const { return disImage_; }
    void setDisImage(const QPixmap& picture);

    // The picture of the current state: the disabled one while the own flag is off, the down one while
    // pressed, else the up one. Null when the owner gave none: the painted face is shown.
    QPixmap statePicture() const;

    QSize sizeHint() const override { return {40, 40}; }

signals:
    void OnClick();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

    // Whether a left press (or double click) starts a click.
    virtual bool acceptsPress(bool doubleClick) const;
    // The face's tint (invalid = the normal face) and the glyph's colour in the current state.
    virtual QColor faceTint() const { return {}; }
    virtual QColor glyphColour() const;
    // The up picture (the monitor button's off picture while it is off) and what is drawn over it.
    virtual QPixmap upPicture() const { return upImage_; }
    virtual QPixmap overlayPicture() const { return {}; }
    void repaintNow();

private:
    void press();

    skin::Glyph glyph_;
    QPixmap upImage_, downImage_, disImage_;
    bool pauseButton_ = false;
    bool paused_ = false;
    bool ownEnabled_ = true;
    bool pressed_ = false;
    bool captured_ = false;
};

// A plain transport button (play, stop, rewind ...).
class TSimpleBmpButton : public TBmpButton {
    Q_OBJECT
public:
    explicit TSimpleBmpButton(skin::Glyph glyph, QWidget* parent = nullptr) : TBmpButton(glyph, parent) {}
};

// The record button: lit red while recording, and deaf to clicks while its own flag is off.
class TRecBmpButton : public TBmpButton {
    Q_OBJECT
    Q_PROPERTY(bool Recording READ recording WRITE setRecording)
    Q_PROPERTY(QPixmap OnImage READ onImage WRITE setOnImage)
    Q_PROPERTY(QPixmap DisabledImage READ disImage WRITE setDisImage)
public:
    explicit TRecBmpButton(QWidget* parent = nullptr) : TBmpButton(skin::Glyph::Record, parent) {}
    bool recording() const { return recording_; }
    void setRecording(bool on);
    QPixmap onImage() const { return onImage_; }
    void setOnImage(const QPixmap& picture);

protected:
    bool acceptsPress(bool doubleClick) const override { return ownEnabled() && !doubleClick; }
    QColor faceTint() const override;
    QColor glyphColour() const override;
    // The "on" picture over the up one while recording and not pressed.
    QPixmap overlayPicture() const override;

private:
    bool recording_ = false;
    QPixmap onImage_;
};

// The monitor button: its glyph is lit while the voice is heard back.
class TMonitorButton : public TBmpButton {
    Q_OBJECT
    Q_PROPERTY(bool StateOn READ stateOn WRITE setStateOn)
    Q_PROPERTY(QPixmap OffImage READ offImage WRITE setOffImage)
public:
    explicit TMonitorButton(QWidget* parent = nullptr) : TBmpButton(skin::Glyph::Monitor, parent) {}
    bool stateOn() const { return stateOn_; }
    void setStateOn(bool on);
    QPixmap offImage() const { return offImage_; }
    void setOffImage(const QPixmap& picture);

protected:
    QColor glyphColour() const override;
    QPixmap upPicture() const override { return stateOn_ ? upImage() : offImage_; }

private:
    bool stateOn_ = false;
    QPixmap offImage_;
};

}  // namespace lyrovia::gui
