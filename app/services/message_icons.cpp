#include "app/services/message_icons.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace lyrovia::gui {

bool showsSomething(const QPixmap& pixmap) {
    if (pixmap.isNull()) return false;
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0) return true;
    return false;
}

QPixmap paintedMessageIcon(QMessageBox::Icon icon, int size) {
    if (icon == QMessageBox::NoIcon || size <= 0) return {};
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(1, 1, size - 2, size - 2);
    QFont font = p.font();
    font.setBold(true);
    font.setPixelSize(size * 5 / 8);
    p.setFont(font);
    p.setPen(Qt::NoPen);
    switch (icon) {
    case QMessageBox::Critical: {
        p.setBrush(QColor(0xD3, 0x2F, 0x2F));
        p.drawEllipse(box);
        QPen cross(Qt::white, size / 8.0, Qt::SolidLine, Qt::RoundCap);
        p.setPen(cross);
        const qreal a = size * 0.32, b = size * 0.68;
        p.drawLine(QPointF(a, a), QPointF(b, b));
        p.drawLine(QPointF(a, b), QPointF(b, a));
        break;
    }
    case QMessageBox::Warning: {
        p.setBrush(QColor(0xF2, 0xA9, 0x00));
        p.drawPolygon(QPolygonF({QPointF(size / 2.0, 1), QPointF(size - 1, size - 2), QPointF(1, size - 2)}));
        p.setPen(Qt::black);
        p.drawText(QRectF(0, size * 0.2, size, size * 0.8), Qt::AlignCenter, "!");
        break;
    }
    case QMessageBox::Information:
    case QMessageBox::Question:
    default:
        p.setBrush(QColor(0x1E, 0x6F, 0xD9));
        p.drawEllipse(box);
        p.setPen(Qt::white);
        p.drawText(box, Qt::AlignCenter, icon == QMessageBox::Question ? "?" : "i");
        break;
    }
    return pixmap;
}

}  // namespace lyrovia::gui
