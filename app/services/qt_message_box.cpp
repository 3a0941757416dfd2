#include "app/services/qt_message_box.h"

#include "app/services/message_icons.h"
#include "app/services/qt_message_sink.h"
#include "app/services/termination.h"
#include "platform/messages/trace.h"

#include <QApplication>
#include <QMessageBox>
#include <QStyle>
#include <QThread>
#include <QWidget>

namespace lyrovia::gui {

using namespace lyrovia::messages;

namespace {

QMessageBox::StandardButtons buttonsFor(unsigned flags) {
    switch (flags & MB_BUTTONMASK) {
    case MB_OKCANCEL:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case MB_ABORTRETRYIGNORE:
        return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    case MB_YESNOCANCEL:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MB_YESNO:
        return QMessageBox::Yes | QMessageBox::No;
    case MB_RETRYCANCEL:
        return QMessageBox::Retry | QMessageBox::Cancel;
    default:
        return QMessageBox::Ok;
    }
}

QMessageBox::Icon iconFor(unsigned flags) {
    switch (flags & MB_ICONMASK) {
    case MB_ICONERROR:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONWARNING:
        return QMessageBox::Warning;
    case MB_ICONINFORMATION:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

int answerFor(int button, unsigned flags) {
    switch (button) {
    case QMessageBox::Ok:
        return IDOK;
    case QMessageBox::Cancel:
        return IDCANCEL;
    case QMessageBox::Abort:
        return IDABORT;
    case QMessageBox::Retry:
        return IDRETRY;
    case QMessageBox::Ignore:
        return IDIGNORE;
    case QMessageBox::Yes:
        return IDYES;
    case QMessageBox::No:
        return IDNO;
    default:
        // Closed without a button (only possible where Escape is allowed): the cancelling answer.
        return (flags & MB_BUTTONMASK) == MB_OK ? IDOK : IDCANCEL;
    }
}

}  // namespace

int presentMessageBox(const MessageBoxRequest& request) {
    // Ending on a signal (a desktop logging out): nobody is there to answer.
    if (programStopSignal() != 0) {
        messages::tracef("not shown while ending: %s", request.text.c_str());
        return answerFor(QMessageBox::NoButton, request.flags);
    }
    QWidget* parent = nullptr;
    if (auto* owner = qobject_cast<QWidget*>(objectForHandle(request.owner))) parent = owner->window();
    // A box without a caption still needs a title a user understands.
    const QString caption =
        request.caption.empty() ? QStringLiteral("Error") : QString::fromStdString(request.caption);
    QMessageBox box(iconFor(request.flags), caption, QString::fromStdString(request.text),
                    buttonsFor(request.flags), parent);
    box.setObjectName(QStringLiteral("platformMessageBox"));
    if (request.flags & MB_DEFBUTTON2) {
        switch (request.flags & MB_BUTTONMASK) {
        case MB_YESNO:
        case MB_YESNOCANCEL:
            box.setDefaultButton(QMessageBox::No);
            break;
        case MB_OKCANCEL:
        case MB_RETRYCANCEL:
            box.setDefaultButton(QMessageBox::Cancel);
            break;
        default:
            break;
        }
    }
    // The style takes the icon from the desktop's icon theme, which may have none it can draw.
    if (box.icon() != QMessageBox::NoIcon && !showsSomething(box.iconPixmap()))
        box.setIconPixmap(paintedMessageIcon(
            box.icon(), box.style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &box)));
    return answerFor(box.exec(), request.flags);
}

void installQtMessageBoxPresenter() {
    setMessageBoxPresenter([](const MessageBoxRequest& request) {
        QCoreApplication* app = QCoreApplication::instance();
        if (!app) return defaultAnswer(request.flags);
        if (QThread::currentThread() == app->thread()) return presentMessageBox(request);
        int answer = defaultAnswer(request.flags);
        QMetaObject::invokeMethod(
            app, [&] { answer = presentMessageBox(request); }, Qt::BlockingQueuedConnection);
        return answer;
    });
}

}  // namespace lyrovia::gui
