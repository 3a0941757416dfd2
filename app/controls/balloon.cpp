/*
 * Draws and times a single pop-up notice. showBalloon() removes the current balloon, builds a new
 * one that measures its text and sizes itself, then places it, starts its timer and shows it. The
 * timer, the owner's destruction and a direct call all end in hideBalloon(), which clears the
 * shared pointer before the widget is deleted. Title, text and icon live in dynamic properties,
 * which both layout and painting read.
 */
#include "app/controls/balloon.h"

#include "app/controls/skin.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace lyrovia::gui {

namespace {

constexpr int kShadow = 6;       // room around the body for the soft shadow
constexpr int kTail = 9;         // height of the pointer
constexpr int kTailOffset = 22;  // where along the top edge the pointer sits
constexpr int kPadding = 10;
constexpr int kIcon = 18;
constexpr int kMaxTextWidth = 320;
constexpr int kMaxTitle = 255;  // titles are kept to what the system's balloons hold

class Balloon : public QWidget {
public:
    Balloon(QWidget* owner, const QString& title, const QString& text, int icon)
        : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                               Qt::WindowDoesNotAcceptFocus) {
        setAttribute(Qt::WA_TranslucentBackground);
        // Together with WindowDoesNotAcceptFocus this leaves the keyboard focus where it was when
        // the notice appears.
        setAttribute(Qt::WA_ShowWithoutActivating);
        setProperty("title", title.left(kMaxTitle));
        setProperty("text", text);
        setProperty("icon", icon >= balloonInfo && icon <= balloonError ? icon : balloonNone);
        owner_ = owner;
        // The widget has no parent to inherit from, so the owner's font is copied; this must
        // precede layoutText(), which measures with it.
        if (owner) setFont(owner->font());
        layoutText();
    }

    QWidget* owner() const { return owner_; }
    QTimer timer;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QPainterPath shape = outline();
        // Strokes from 12 down to 2 pixels wide overlap, each nearly transparent, so the shadow is
        // darkest near the outline and fades outwards.
        for (int i = kShadow; i > 0; --i) {
            p.setPen(QPen(QColor(0, 0, 0, 10), i * 2));
            p.drawPath(shape.translated(0, 2));
        }
        p.setPen(QPen(QColor(0x14, 0x17, 0x1B), 1));
        p.setBrush(skin::colour::faceTop);
        p.drawPath(shape);

        const int icon = property("icon").toInt();
        const QRect b = body();
        int textLeft = b.left() + kPadding;
        if (icon != balloonNone) {
            paintIcon(p, QRectF(textLeft, b.top() + kPadding, kIcon, kIcon), icon);
            textLeft += kIcon + 8;
        }
        QFont bold = font();
        bold.setBold(true);
        p.setFont(bold);
        p.setPen(skin::colour::text);
        p.drawText(QRect(textLeft, b.top() + kPadding, titleSize_.width(), titleSize_.height()),
                   Qt::AlignLeft | Qt::AlignVCenter, property("title").toString());
        p.setFont(font());
        p.setPen(skin::colour::text.darker(110));
        p.drawText(QRect(textLeft, b.top() + kPadding + titleSize_.height() + 4, textSize_.width(),
                         textSize_.height()),
                   Qt::AlignLeft | Qt::TextWordWrap, property("text").toString());
    }

private:
    QRect body() const {
        return QRect(kShadow, kShadow + kTail, width() - 2 * kShadow, height() - 2 * kShadow - kTail);
    }

    QPainterPath outline() const {
        // The half-pixel inset centres the 1-pixel border on a pixel row, which keeps it sharp
        // under antialiasing.
        const QRectF b = QRectF(body()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath path;
        path.addRoundedRect(b, 6, 6);
        QPainterPath tail;
        // The tail's base sits 1 pixel inside the box, so the two shapes overlap and unite into
        // one outline without a line between them.
        tail.moveTo(b.left() + kTailOffset - 8, b.top() + 1);
        tail.lineTo(b.left() + kTailOffset, b.top() - kTail);
        tail.lineTo(b.left() + kTailOffset + 8, b.top() + 1);
        tail.closeSubpath();
        return path.united(tail);
    }

    static void paintIcon(QPainter& p, const QRectF& r, int icon) {
        p.save();
        p.setPen(Qt::NoPen);
        if (icon == balloonWarning) {
            QPainterPath t;
            t.moveTo(r.center().x(), r.top());
            t.lineTo(r.right(), r.bottom());
            t.lineTo(r.left(), r.bottom());
            t.closeSubpath();
            p.setBrush(skin::colour::ledYellow);
            p.drawPath(t);
            p.setBrush(QColor(0x23, 0x27, 0x2D));
            p.drawRoundedRect(
                QRectF(r.center().x() - 1.2, r.top() + r.height() * 0.35, 2.4, r.height() * 0.35), 1, 1);
            p.drawEllipse(QPointF(r.center().x(), r.bottom() - r.height() * 0.15), 1.4, 1.4);
        } else {
            p.setBrush(icon == balloonError ? skin::colour::record : skin::colour::accent);
            p.drawEllipse(r);
            skin::paintGlyph(p, icon == balloonError ? skin::Glyph::Clear : skin::Glyph::Info,
                             r.adjusted(3, 3, -3, -3), Qt::white);
        }
        p.restore();
    }

    void layoutText() {
        QFont bold = font();
        bold.setBold(true);
        QFontMetrics titleMetrics(bold), textMetrics(font());
        // The title is measured without word wrap, so a long one can make the balloon wider than
        // kMaxTextWidth; the text below wraps at that width.
        titleSize_ =
            titleMetrics
                .boundingRect(QRect(0, 0, kMaxTextWidth, 1000), Qt::AlignLeft, property("title").toString())
                .size();
        textSize_ =
            textMetrics
                .boundingRect(QRect(0, 0, kMaxTextWidth, 1000), Qt::TextWordWrap, property("text").toString())
                .size();
        const int iconRoom = property("icon").toInt() != balloonNone ? kIcon + 8 : 0;
        const int inner = std::max(titleSize_.width(), textSize_.width());
        // A 100 x 16 title over a 200 x 32 text with an icon gives w = 20 + 26 + 200 = 246 and h =
        // 20 + 52 = 72, so the widget is 258 x 93. The minimum of 2 * kTailOffset keeps the box
        // wide enough for the tail when the text is very short.
        const int w = kPadding * 2 + iconRoom + std::max(inner, 2 * kTailOffset);
        const int h = kPadding * 2 + std::max(kIcon, titleSize_.height() + 4 + textSize_.height());
        resize(w + 2 * kShadow, h + 2 * kShadow + kTail);
    }

    QPointer<QWidget> owner_;
    QSize titleSize_, textSize_;
};

// A QPointer turns null by itself when its widget is destroyed, so no stale balloon is handed out.
QPointer<Balloon>& current() {
    static QPointer<Balloon> balloon;
    return balloon;
}

}  // namespace

void showBalloon(QWidget* owner, const QString& title, const QString& text, int icon,
                 const QPoint& screenPoint, int milliseconds) {
    hideBalloon();
    auto* balloon = new Balloon(owner, title, text, icon);
    current() = balloon;
    if (owner) QObject::connect(owner, &QObject::destroyed, balloon, [] { hideBalloon(); });
    // Lines the tail's tip up with screenPoint horizontally; the shadow margin leaves the tip
    // about 6 pixels below it.
    balloon->move(screenPoint - QPoint(kShadow + kTailOffset, 0));
    balloon->timer.setSingleShot(true);
    QObject::connect(&balloon->timer, &QTimer::timeout, balloon, [] { hideBalloon(); });
    balloon->timer.start(std::max(0, milliseconds));
    balloon->show();
    balloon->raise();
}

void hideBalloon() {
    Balloon* balloon = current().data();
    if (!balloon) return;
    current() = nullptr;
    balloon->timer.stop();
    balloon->hide();
    // The call may come from the balloon's own timer, which a plain delete would destroy in the
    // middle of its signal.
    balloon->deleteLater();
}

QWidget* currentBalloon() { return current().data(); }

}  // namespace lyrovia::gui
