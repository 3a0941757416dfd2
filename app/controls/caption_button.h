// What the dialogs' caption button and picture button share: a caption whose "&" marks the accelerator
// key, a glyph, the up, down and disabled pictures, and the keys that click them (Enter or Space while
// focused, the accelerator while the button can be seen and used). Each button says what its click does.
// GUI thread only.
#pragma once

#include <QPixmap>
#include <QWidget>

namespace lyrovia::gui {

class CaptionButton : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ caption WRITE setCaption)
    Q_PROPERTY(QPixmap Glyph READ glyph WRITE setGlyph)
    Q_PROPERTY(QPixmap UpImage READ upImage WRITE setUpImage)
    Q_PROPERTY(QPixmap DownImage READ downImage WRITE setDownImage)
    Q_PROPERTY(QPixmap DisImage READ disImage WRITE setDisImage)

public:
    QString caption() const { return caption_; }
    void setCaption(const QString& text);  // "&" marks the accelerator key
    QPixmap glyph() const { return glyph_; }
    void setGlyph(const QPixmap& picture);
    QPixmap upImage() const { return upImage_; }
    void setUpImage(const QPixmap& picture);
    QPixmap downImage() const { return downImage_; }
    void setDownImage(const QPixmap& picture);
    QPixmap disImage() const { return disImage_; }
    void setDisImage(const QPixmap& picture);

signals:
    void OnClick();

protected:
    explicit CaptionButton(QWidget* parent);

    // Enter, Space or the accelerator pressed.
    virtual void keyClick() = 0;

    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

    QString caption_;
    QPixmap glyph_, upImage_, downImage_, disImage_;

private:
    int shortcutId_ = 0;
};

}  // namespace lyrovia::gui
