// The lyrics panel: the current line on top, the next lines below, the syllable being sung in red. The
// owner sets tickCount from its player timer; the panel repaints only when the line or the syllable
// changes, and a new syllable on the same line repaints that line alone. The lyric list stays the
// owner's: call SetLyrics (or ShowLoadingMessage) before freeing a list the panel shows.
// GUI thread only.
#pragma once

#include "song/lyric_layout.h"

#include <QColor>
#include <QWidget>

namespace lyrovia::gui {

class TLyricBox : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int tickCount READ tickCount WRITE setTickCount)

public:
    explicit TLyricBox(QWidget* parent = nullptr);

    // Lays out list at the panel's current width and font (shrinking the font when one syllable would
    // not fit). No list: "No Lyrics Available", and "For this Song" unless quiet.
    void SetLyrics(const song::TlyricList* list, bool quiet);
    void ShowLoadingMessage();
    void ResetPosition();

    std::int32_t tickCount() const { return layout_.tickCount(); }
    void setTickCount(std::int32_t tick);

    QColor backgroundColour() const { return background_; }
    void setBackgroundColour(const QColor& colour);
    QColor fontColour() const { return fontColour_; }
    void setFontColour(const QColor& colour);
    QColor sungColour() const { return sung_; }

    const song::LyricLayout& layout() const { return layout_; }
    // The strip the top line occupies: what a syllable change repaints.
    QRect topLineRect() const;
    // Display text of lyric bytes, decoded the way the current list is.
    QString displayText(std::string_view bytes) const;

signals:
    // The right mouse button was released over the panel.
    void OnRButtonClick(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    song::LyricLayout layout_;
    bool utf8_ = true;
    QColor background_{235, 235, 235};
    QColor fontColour_{Qt::black};
    QColor sung_{Qt::red};
};

}  // namespace lyrovia::gui
