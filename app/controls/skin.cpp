#include "app/controls/skin.h"

#include <QApplication>
#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <QStyleFactory>

#include <array>

namespace lyrovia::gui::skin {

QColor unlit(const QColor& lit) {
    // A quarter of the lamp's brightness over the dark well reads as "the same lamp, off".
    return QColor::fromRgbF(lit.redF() * 0.25f + 0.05f, lit.greenF() * 0.25f + 0.05f,
                            lit.blueF() * 0.25f + 0.05f);
}

void paintRaisedFace(QPainter& p, const QRectF& r, bool pressed, const QColor& tint) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QColor top = tint.isValid() ? tint.lighter(115) : colour::faceTop;
    QColor bottom = tint.isValid() ? tint.darker(115) : colour::faceBottom;
    if (pressed) {
        top = top.darker(125);
        bottom = bottom.darker(120);
        std::swap(top, bottom);
    }
    QRectF body = r.adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient g(body.topLeft(), body.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.setPen(QPen(QColor(0x16, 0x19, 0x1D), 1));
    p.setBrush(g);
    p.drawRoundedRect(body, kRadius, kRadius);
    if (!pressed) {
        // The inner highlight sells the "raised" look without a heavy bevel.
        p.setPen(QPen(QColor(255, 255, 255, 40), 1));
        p.drawLine(QPointF(body.left() + kRadius, body.top() + 1),
                   QPointF(body.right() - kRadius, body.top() + 1));
    }
    p.restore();
}

void paintRecessedWell(QPainter& p, const QRectF& r, const QColor& fill) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QRectF body = r.adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(QColor(0x14, 0x17, 0x1B), 1));
    p.setBrush(fill);
    p.drawRoundedRect(body, kRadius, kRadius);
    p.setPen(QPen(QColor(0, 0, 0, 70), 1));
    p.drawLine(QPointF(body.left() + kRadius, body.top() + 1),
               QPointF(body.right() - kRadius, body.top() + 1));
    p.setPen(QPen(QColor(255, 255, 255, 18), 1));
    p.drawLine(QPointF(body.left() + kRadius, body.bottom() + 0.5),
               QPointF(body.right() - kRadius, body.bottom() + 0.5));
    p.restore();
}

void paintFocusOutline(QPainter& p, const QRectF& r) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour::accent, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r.adjusted(1.5, 1.5, -1.5, -1.5), kRadius - 1, kRadius - 1);
    p.restore();
}

void paintLamp(QPainter& p, const QPointF& centre, qreal radius, const QColor& colour, bool lit) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    if (lit) {
        QRadialGradient glow(centre, radius * 2.0);
        QColor halo = colour;
        halo.setAlpha(110);
        glow.setColorAt(0, halo);
        halo.setAlpha(0);
        glow.setColorAt(1, halo);
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        p.drawEllipse(centre, radius * 2.0, radius * 2.0);
    }
    QRadialGradient body(centre - QPointF(radius * 0.35, radius * 0.35), radius * 1.3);
    QColor base = lit ? colour : unlit(colour);
    body.setColorAt(0, lit ? base.lighter(150) : base.lighter(130));
    body.setColorAt(1, base);
    p.setPen(QPen(QColor(0, 0, 0, 160), 1));
    p.setBrush(body);
    p.drawEllipse(centre, radius, radius);
    p.restore();
}

namespace {

// Glyphs are drawn in a 24 x 24 design grid mapped onto the box.
QTransform designGrid(const QRectF& box) {
    qreal side = std::min(box.width(), box.height());
    QTransform t;
    t.translate(box.center().x() - side / 2, box.center().y() - side / 2);
    t.scale(side / 24.0, side / 24.0);
    return t;
}

QPainterPath triangle(qreal x0, qreal x1, qreal top, qreal bottom) {
    QPainterPath path;
    path.moveTo(x0, top);
    path.lineTo(x1, (top + bottom) / 2);
    path.lineTo(x0, bottom);
    path.closeSubpath();
    return path;
}

QPainterPath roundedBox(qreal x, qreal y, qreal w, qreal h, qreal radius) {
    QPainterPath path;
    path.addRoundedRect(QRectF(x, y, w, h), radius, radius);
    return path;
}

}  // namespace

void paintGlyph(QPainter& p, Glyph glyph, const QRectF& box, const QColor& colour) {
    if (glyph == Glyph::None) return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setTransform(designGrid(box), true);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    QPen stroke(colour, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    switch (glyph) {
    case Glyph::None:
        break;
    case Glyph::Play:
        p.drawPath(triangle(6, 20, 4, 20));
        break;
    case Glyph::Pause:
        p.drawPath(roundedBox(5.5, 4, 4.5, 16, 1));
        p.drawPath(roundedBox(14, 4, 4.5, 16, 1));
        break;
    case Glyph::Stop:
        p.drawPath(roundedBox(5, 5, 14, 14, 1.5));
        break;
    case Glyph::Rewind:
        p.drawPath(triangle(12, 2, 5, 19));
        p.drawPath(triangle(22, 12, 5, 19));
        break;
    case Glyph::Forward:
        p.drawPath(triangle(2, 12, 5, 19));
        p.drawPath(triangle(12, 22, 5, 19));
        break;
    case Glyph::ToStart:
        p.drawPath(roundedBox(4, 5, 3, 14, 0.8));
        p.drawPath(triangle(20, 8, 5, 19));
        break;
    case Glyph::Record:
        p.drawEllipse(QPointF(12, 12), 7.5, 7.5);
        break;
    case Glyph::Open: {
        QPainterPath back;
        back.moveTo(2.5, 6);
        back.lineTo(9, 6);
        back.lineTo(11, 8);
        back.lineTo(20, 8);
        back.lineTo(20, 19);
        back.lineTo(2.5, 19);
        back.closeSubpath();
        p.setBrush(colour.darker(140));
        p.drawPath(back);
        QPainterPath front;
        front.moveTo(5, 11);
        front.lineTo(22.5, 11);
        front.lineTo(20, 19);
        front.lineTo(2.5, 19);
        front.closeSubpath();
        p.setBrush(colour);
        p.drawPath(front);
        break;
    }
    case Glyph::Disc: {
        QPainterPath disc;
        disc.addEllipse(QPointF(12, 12), 9.5, 9.5);
        disc.addEllipse(QPointF(12, 12), 2.5, 2.5);
        p.drawPath(disc);
        p.setPen(QPen(QColor(0, 0, 0, 90), 1));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(6, 6, 12, 12), 30 * 16, 60 * 16);
        break;
    }
    case Glyph::List:
        for (int i = 0; i < 3; ++i) {
            p.drawEllipse(QPointF(5, 7 + 5 * i), 1.6, 1.6);
            p.drawPath(roundedBox(9, 6 + 5 * i, 12, 2.2, 1));
        }
        break;
    case Glyph::Save: {
        p.setPen(stroke);
        p.setBrush(Qt::NoBrush);
        p.drawLine(QPointF(12, 3.5), QPointF(12, 14));
        p.drawPolyline(QPolygonF({QPointF(7.5, 10), QPointF(12, 14.5), QPointF(16.5, 10)}));
        p.drawPolyline(QPolygonF({QPointF(4, 15), QPointF(4, 20), QPointF(20, 20), QPointF(20, 15)}));
        break;
    }
    case Glyph::Clear:
        p.setPen(QPen(colour, 2.8, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(6, 6), QPointF(18, 18));
        p.drawLine(QPointF(18, 6), QPointF(6, 18));
        break;
    case Glyph::Monitor: {
        p.setPen(QPen(colour, 2.4, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(4, 4, 16, 16), 0, 180 * 16);
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawPath(roundedBox(3, 12, 4.5, 8, 1.5));
        p.drawPath(roundedBox(16.5, 12, 4.5, 8, 1.5));
        break;
    }
    case Glyph::Plus:
        p.drawPath(roundedBox(4, 10.5, 16, 3, 1));
        p.drawPath(roundedBox(10.5, 4, 3, 16, 1));
        break;
    case Glyph::Minus:
        p.drawPath(roundedBox(4, 10.5, 16, 3, 1));
        break;
    case Glyph::SizeSmall:
    case Glyph::SizeMedium:
    case Glyph::SizeLarge: {
        qreal inset = glyph == Glyph::SizeSmall ? 7 : glyph == Glyph::SizeMedium ? 4.5 : 2;
        p.setPen(QPen(colour, 1.6));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(2, 4, 20, 16), 1.5, 1.5);
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawRect(QRectF(2 + inset, 4 + inset * 0.7, 20 - 2 * inset, 16 - 1.4 * inset));
        break;
    }
    case Glyph::Info:
        p.setPen(QPen(colour, 2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(12, 12), 9, 9);
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawEllipse(QPointF(12, 7.5), 1.6, 1.6);
        p.drawPath(roundedBox(10.8, 10.5, 2.4, 7.5, 1));
        break;
    case Glyph::Notes: {
        p.drawEllipse(QPointF(7, 18), 3.2, 2.5);
        p.drawEllipse(QPointF(17, 16), 3.2, 2.5);
        p.drawRect(QRectF(9, 5, 1.8, 13));
        p.drawRect(QRectF(19, 3, 1.8, 13));
        QPainterPath beam;
        beam.moveTo(9, 5);
        beam.lineTo(20.8, 3);
        beam.lineTo(20.8, 6);
        beam.lineTo(9, 8);
        beam.closeSubpath();
        p.drawPath(beam);
        break;
    }
    case Glyph::Font: {
        // A serif capital A.
        p.setPen(QPen(colour, 2.4, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(QPolygonF({QPointF(5, 20), QPointF(12, 3.5), QPointF(19, 20)}));
        p.drawLine(QPointF(8, 14), QPointF(16, 14));
        p.setPen(QPen(colour, 1.6));
        p.drawLine(QPointF(2.5, 20.5), QPointF(8, 20.5));
        p.drawLine(QPointF(16, 20.5), QPointF(21.5, 20.5));
        break;
    }
    case Glyph::Paint: {
        // A brush over a swatch.
        p.drawPath(roundedBox(3, 16, 18, 5, 1.2));
        p.save();
        p.translate(12, 9);
        p.rotate(35);
        p.drawPath(roundedBox(-1.6, -9, 3.2, 9, 1));
        p.drawPath(roundedBox(-3.2, 0, 6.4, 5, 1.5));
        p.restore();
        break;
    }
    }
    p.restore();
}

namespace {

// Segments a-g, lit for each digit.
constexpr std::array<std::uint8_t, 10> kSegments = {0x3F, 0x06, 0x5B, 0x4F, 0x66,
                                                    0x6D, 0x7D, 0x07, 0x7F, 0x6F};

// Segment index: 0 a (top), 1 b, 2 c, 3 d (bottom), 4 e, 5 f, 6 g (middle); drawn upright, slanted later.
QPainterPath segment(int index, const QRectF& b, qreal t) {
    const qreal g = 0.5;  // gap between neighbouring segments
    const qreal left = b.left() + t / 2, right = b.right() - t / 2;
    const qreal top = b.top() + t / 2, mid = b.center().y(), bottom = b.bottom() - t / 2;
    QPainterPath path;
    auto horizontal = [&](qreal y) {
        path.moveTo(left + g, y);
        path.lineTo(left + t / 2 + g, y - t / 2);
        path.lineTo(right - t / 2 - g, y - t / 2);
        path.lineTo(right - g, y);
        path.lineTo(right - t / 2 - g, y + t / 2);
        path.lineTo(left + t / 2 + g, y + t / 2);
        path.closeSubpath();
    };
    auto vertical = [&](qreal x, qreal y0, qreal y1) {
        path.moveTo(x, y0 + g);
        path.lineTo(x + t / 2, y0 + t / 2 + g);
        path.lineTo(x + t / 2, y1 - t / 2 - g);
        path.lineTo(x, y1 - g);
        path.lineTo(x - t / 2, y1 - t / 2 - g);
        path.lineTo(x - t / 2, y0 + t / 2 + g);
        path.closeSubpath();
    };
    switch (index) {
    case 0:
        horizontal(top);
        break;
    case 1:
        vertical(right, top, mid);
        break;
    case 2:
        vertical(right, mid, bottom);
        break;
    case 3:
        horizontal(bottom);
        break;
    case 4:
        vertical(left, mid, bottom);
        break;
    case 5:
        vertical(left, top, mid);
        break;
    case 6:
        horizontal(mid);
        break;
    }
    return path;
}

}  // namespace

void paintDigit(QPainter& p, int digit, const QRectF& box, const QColor& colour) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const qreal thickness = std::max<qreal>(1.4, box.width() * 0.19);
    // A slight forward slant, pivoting on the digit's centre, is what makes it read as a display.
    QTransform slant;
    slant.translate(box.center().x(), box.center().y());
    slant.shear(-0.08, 0);
    slant.translate(-box.center().x(), -box.center().y());
    p.setTransform(slant, true);
    const std::uint8_t lit = digit >= 0 && digit <= 9 ? kSegments[digit] : 0;
    QColor off = colour;
    off.setAlpha(20);
    for (int s = 0; s < 7; ++s) {
        p.setBrush((lit >> s) & 1 ? colour : off);
        p.drawPath(segment(s, box, thickness));
    }
    p.restore();
}

void paintColon(QPainter& p, const QRectF& box, const QColor& colour) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    const qreal d = std::max<qreal>(1.5, box.width() * 0.5);
    p.drawRoundedRect(QRectF(box.center().x() - d / 2, box.top() + box.height() * 0.28 - d / 2, d, d), 0.5,
                      0.5);
    p.drawRoundedRect(QRectF(box.center().x() - d / 2, box.top() + box.height() * 0.72 - d / 2, d, d), 0.5,
                      0.5);
    p.restore();
}

void paintCaption(QPainter& p, const QRectF& box, const QString& text, const QColor& colour) {
    p.save();
    QFont f = p.font();
    f.setPixelSize(std::max(6, static_cast<int>(box.height())));
    f.setCapitalization(QFont::AllUppercase);
    f.setLetterSpacing(QFont::PercentageSpacing, 110);
    f.setBold(true);
    p.setFont(f);
    p.setPen(colour);
    p.drawText(box, Qt::AlignCenter, text);
    p.restore();
}

QPalette chromePalette() {
    QPalette pal;
    pal.setColor(QPalette::Window, colour::window);
    pal.setColor(QPalette::WindowText, colour::text);
    pal.setColor(QPalette::Base, colour::recessed);
    pal.setColor(QPalette::AlternateBase, colour::window);
    pal.setColor(QPalette::Text, colour::text);
    pal.setColor(QPalette::Button, colour::faceTop);
    pal.setColor(QPalette::ButtonText, colour::text);
    pal.setColor(QPalette::Highlight, colour::accent);
    pal.setColor(QPalette::HighlightedText, Qt::white);
    pal.setColor(QPalette::ToolTipBase, colour::faceTop);
    pal.setColor(QPalette::ToolTipText, colour::text);
    pal.setColor(QPalette::PlaceholderText, colour::secondaryText);
    pal.setColor(QPalette::Link, colour::accent);
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        pal.setColor(QPalette::Disabled, role, colour::secondaryText.darker(130));
    return pal;
}

void applyChromeStyle(QApplication& app) {
    app.setStyle(QStyleFactory::create("Fusion"));
    app.setPalette(chromePalette());
}

}  // namespace lyrovia::gui::skin
