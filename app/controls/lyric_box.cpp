#include "app/controls/lyric_box.h"

#include "song/text_encoding.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

namespace lyrovia::gui {

namespace {

constexpr int kDefaultFontSize = 16;

int fontSizeOf(const QFont& font) { return font.pointSize() > 0 ? font.pointSize() : kDefaultFontSize; }

}  // namespace

TLyricBox::TLyricBox(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    QFont f = font();
    f.setPointSize(kDefaultFontSize);
    setFont(f);
}

QString TLyricBox::displayText(std::string_view bytes) const {
    if (utf8_) return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    return QString::fromStdString(song::windows1252ToUtf8(bytes));
}

void TLyricBox::SetLyrics(const song::TlyricList* list, bool quiet) {
    // A song is written in one encoding: decide it for the whole list, not per syllable (a multi-byte
    // character may be split across two syllables).
    std::string all;
    for (const song::TlyricList* n = list; n; n = n->next)
        all += n->text;
    utf8_ = song::isValidUtf8(all);

    const QFont base = font();
    auto width = [&](std::string_view text, int size) {
        QFont f = base;
        f.setPointSize(size);
        return QFontMetrics(f).horizontalAdvance(displayText(text));
    };
    int size = layout_.setLyrics(list, quiet, this->width(), fontSizeOf(base), width);
    if (size != fontSizeOf(base)) {
        QFont smaller = base;
        smaller.setPointSize(size);
        setFont(smaller);
    }
    update();
}

void TLyricBox::ShowLoadingMessage() {
    layout_.showLoadingMessage();
    utf8_ = true;
    update();
    if (isVisible()) repaint();
}

void TLyricBox::ResetPosition() {
    layout_.resetPosition();
    if (isVisible()) repaint();
}

void TLyricBox::setTickCount(std::int32_t tick) {
    switch (layout_.setTickCount(tick)) {
    case song::Repaint::None:
        break;
    case song::Repaint::Partial:
        if (isVisible()) repaint(topLineRect());
        break;
    case song::Repaint::Full:
        if (isVisible()) repaint();
        break;
    }
}

void TLyricBox::setBackgroundColour(const QColor& colour) {
    background_ = colour;
    update();
}

void TLyricBox::setFontColour(const QColor& colour) {
    fontColour_ = colour;
    update();
}

QRect TLyricBox::topLineRect() const {
    const int h = QFontMetrics(font()).height();
    const song::LyricRows rows = song::lyricRows(height(), h);
    return QRect(0, rows.top, width(), h);
}

void TLyricBox::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    // A syllable change repaints only the top line's strip; the rest of the picture stays as it was.
    p.fillRect(e->rect(), background_);
    p.setFont(font());
    const QFontMetrics fm(font());
    const int h = fm.height();
    const song::LyricRows rows = song::lyricRows(height(), h);
    const auto& lines = layout_.lines();
    const int first = layout_.currentLine();
    for (int i = 0; i < rows.visible && first + i < static_cast<int>(lines.size()); ++i) {
        const QString s = displayText(lines[first + i].text);
        const int x = song::lyricLineX(width(), fm.horizontalAdvance(s));
        const int y = rows.top + i * h;
        p.setPen(fontColour_);
        p.drawText(QPoint(x, y + fm.ascent()), s);
        if (i != 0) continue;
        if (auto sung = layout_.highlight()) {
            const std::string& bytes = lines[first].text;
            const int before =
                fm.horizontalAdvance(displayText(std::string_view(bytes).substr(0, sung->begin)));
            p.setPen(sung_);
            p.drawText(QPoint(x + before, y + fm.ascent()),
                       displayText(std::string_view(bytes).substr(sung->begin, sung->end - sung->begin)));
        }
    }
}

void TLyricBox::mouseReleaseEvent(QMouseEvent* e) {
    QWidget::mouseReleaseEvent(e);
    if (e->button() == Qt::RightButton)
        emit OnRButtonClick(Qt::RightButton, e->modifiers(), qRound(e->position().x()),
                            qRound(e->position().y()));
}

void TLyricBox::mouseDoubleClickEvent(QMouseEvent* e) {
    // A double click must not reach the parent (it would toggle the window's size there).
    if (e->button() == Qt::LeftButton) {
        e->accept();
        return;
    }
    QWidget::mouseDoubleClickEvent(e);
}

}  // namespace lyrovia::gui
