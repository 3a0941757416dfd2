// The caption button of the dialogs: a push or toggle button with a caption or a glyph, painted as a
// raised face (the new style) or as one of three pictures (the old style). It reports the press
// (OnChange) and the click (OnChange's release, Enter, Space or its caption's accelerator). GUI thread
// only.
#pragma once

#include <QPixmap>
#include <QWidget>

namespace lyrovia::gui {

// The grey a disabled glyph or caption pixel of colour c is drawn in: with a = 50 x (765 - r - g - b) /
// 300 (whole numbers), 255 - a when a is above 14, else 240; dark pixels stay visible as lighter greys.
QColor disabledGrey(const QColor& c);
// The picture with every pixel turned to its disabled grey, transparency kept.
QPixmap disabledPicture(const QPixmap& picture);

class TCoolButton : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ caption WRITE setCaption)
    Q_PROPERTY(QPixmap Glyph READ glyph WRITE setGlyph)
    Q_PROPERTY(bool Down READ down WRITE setDown)
    Q_PROPERTY(bool IsToggleButton READ isToggleButton WRITE setToggleButton)
    Q_PROPERTY(bool State READ state WRITE setState)
    Q_PROPERTY(bool Transparent READ transparent WRITE setTransparent)
    Q_PROPERTY(bool NewStyleButton READ newStyleButton WRITE setNewStyleButton)
    Q_PROPERTY(QPixmap UpImage READ upImage WRITE setUpImage)
    Q_PROPERTY(QPixmap DownImage READ downImage WRITE setDownImage)
    Q_PROPERTY(QPixmap DisImage READ disImage WRITE setDisImage)

public:
    explicit TCoolButton(QWidget* parent = nullptr);

    QString caption() const { return caption_; }
    void setCaption(const QString& text);  // "&" marks the accelerator key
    QPixmap glyph() const { return glyph_; }
    void setGlyph(const QPixmap& picture);
    bool down() const { return down_; }
    void setDown(bool on);
    bool isToggleButton() const { return toggle_; }
    void setToggleButton(bool on) { toggle_ = on; }
    bool state() const { return state_; }
    void setState(bool on) { state_ = on; }
    bool transparent() const { return transparent_; }
    void setTransparent(bool on);
    bool newStyleButton() const { return newStyle_; }
    void setNewStyleButton(bool on);
    QPixmap upImage() const { return upImage_; }
    void setUpImage(const QPixmap& picture);
    QPixmap downImage() const { return downImage_; }
    void setDownImage(const QPixmap& picture);
    QPixmap disImage() const { return disImage_; }
    void setDisImage(const QPixmap& picture);

    QSize sizeHint() const override { return {50, 25}; }

signals:
    void OnClick();
    // The left button pressed it (Down set, or flipped on a toggle button).
    void OnChange();

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void press();
    void keyClick();
    void paintNewStyle(QPainter& p);

    QString caption_;
    QPixmap glyph_, upImage_, downImage_, disImage_;
    bool down_ = false;
    bool toggle_ = false;
    bool state_ = false;
    bool transparent_ = false;
    bool newStyle_ = true;
    bool captured_ = false;
    int shortcutId_ = 0;
};

}  // namespace lyrovia::gui
