#include "app/services/app_icon.h"

#include "app/controls/skin.h"

#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace lyrovia::gui {

namespace {

const char* const kIconPath = ":/lyrovia/lyrovia.svg";

QPixmap paintedIcon(int size) {
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF tile(size * 0.03, size * 0.03, size * 0.94, size * 0.94);
    QLinearGradient g(tile.topLeft(), tile.bottomLeft());
    g.setColorAt(0, QColor(0x34, 0x3A, 0x43));
    g.setColorAt(1, QColor(0x1E, 0x22, 0x27));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(tile, size * 0.17, size * 0.17);
    skin::paintGlyph(p, skin::Glyph::Notes,
                     tile.adjusted(size * 0.14, size * 0.16, -size * 0.3, -size * 0.12),
                     skin::colour::accent);
    // The microphone, tilted as in the SVG: a silver head over a red handle.
    p.save();
    p.translate(size * 0.64, size * 0.5);
    p.rotate(18);
    p.scale(size / 256.0, size / 256.0);
    QPainterPath handle;
    handle.moveTo(-22, 30);
    handle.lineTo(22, 30);
    handle.lineTo(16, 92);
    handle.quadTo(0, 100, -16, 92);
    handle.closeSubpath();
    p.setBrush(skin::colour::record);
    p.drawPath(handle);
    QLinearGradient head(-38, 0, 38, 0);
    head.setColorAt(0, QColor(0xF4, 0xF6, 0xF8));
    head.setColorAt(1, QColor(0x8E, 0x97, 0xA1));
    p.setBrush(head);
    p.drawEllipse(QPointF(0, -10), 38, 38);
    p.restore();
    return pm;
}

}  // namespace

QIcon applicationIcon() {
    QImageReader reader(kIconPath);
    if (reader.canRead()) return QIcon(kIconPath);
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(paintedIcon(size));
    return icon;
}

}  // namespace lyrovia::gui
