#include "app/services/program_entry.h"
#include "app/services/qt_message_box.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    lyrovia::gui::setUpApplication(app);
    lyrovia::gui::installQtMessageBoxPresenter();
    // Only the first parameter is a file; the rest are ignored.
    const QStringList args = QCoreApplication::arguments();
    return lyrovia::gui::runProgram(args.size() > 1 ? args[1].toStdString() : std::string());
}
