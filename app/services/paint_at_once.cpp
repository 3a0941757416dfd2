#include "app/services/paint_at_once.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace lyrovia::gui {

void showAndPaintAtOnce(QWidget* widget) {
    // The events processed while waiting may close and delete the widget (an engine message hiding a
    // busy notice): follow it with a guarded pointer.
    QPointer<QWidget> w(widget);
    w->show();
    QElapsedTimer waited;
    waited.start();
    while (w && w->windowHandle() && !w->windowHandle()->isExposed() && waited.elapsed() < 200)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
    if (w) w->repaint();
}

}  // namespace lyrovia::gui
