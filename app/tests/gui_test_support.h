// Helpers for driving widgets in tests: synthetic mouse and key events, and a paint counter.
#pragma once

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QWidget>

namespace lyrovia::gui::testing {

// Sends a mouse event straight to w, as Qt does to the widget holding the mouse grab (so a release may
// lie outside the widget).
inline void mouse(QWidget* w, QEvent::Type type, Qt::MouseButton button, QPoint pos,
                  Qt::MouseButtons held = Qt::NoButton, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) held |= button;
    QMouseEvent e(type, QPointF(pos), QPointF(w->mapToGlobal(pos)), button, held, mods);
    QApplication::sendEvent(w, &e);
}
inline void click(QWidget* w, QPoint pos = {5, 5}) {
    mouse(w, QEvent::MouseButtonPress, Qt::LeftButton, pos);
    mouse(w, QEvent::MouseButtonRelease, Qt::LeftButton, pos);
}
// What the platform sends for a double click: press, release, double click, release.
inline void doubleClick(QWidget* w, QPoint pos = {5, 5}) {
    click(w, pos);
    mouse(w, QEvent::MouseButtonDblClick, Qt::LeftButton, pos);
    mouse(w, QEvent::MouseButtonRelease, Qt::LeftButton, pos);
}
inline void key(QWidget* w, QEvent::Type type, int k, bool autoRepeat = false) {
    QKeyEvent e(type, k, Qt::NoModifier, QString(), autoRepeat);
    QApplication::sendEvent(w, &e);
}

// Counts the paint events a widget receives and keeps the last painted rectangle.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* w) : QObject(w) { w->installEventFilter(this); }
    int count = 0;
    QRect lastRect;
    void reset() {
        count = 0;
        lastRect = QRect();
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) {
            ++count;
            lastRect = static_cast<QPaintEvent*>(e)->rect();
        }
        return false;
    }
};

// Pixels of image within tolerance of colour (per channel).
inline int countPixels(const QImage& image, const QColor& colour, int tolerance = 24, QRect area = QRect()) {
    const QImage img = image.convertToFormat(QImage::Format_RGB32);
    if (area.isNull()) area = img.rect();
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            QColor c = img.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) <= tolerance &&
                std::abs(c.green() - colour.green()) <= tolerance &&
                std::abs(c.blue() - colour.blue()) <= tolerance)
                ++n;
        }
    return n;
}

}  // namespace lyrovia::gui::testing
