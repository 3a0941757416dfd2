#include "app/services/paint_at_once.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QWidget>
#include <QWindow>

namespace lyrovia::gui {

void showAndPaintAtOnce(QWidget* w) {
    w->show();
    QElapsedTimer waited;
    waited.start();
    while (w->windowHandle() && !w->windowHandle()->isExposed() && waited.elapsed() < 200)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
    w->repaint();
}

}  // namespace lyrovia::gui
