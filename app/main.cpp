#include "app/services/program_entry.h"
#include "app/services/qt_message_box.h"

#include <QApplication>

#include <cstdio>
#include <cstring>

namespace {

constexpr const char* kUsage =
    "usage: lyrovia [FILE]\n"
    "Starts Lyrovia, the karaoke player, and opens FILE: a song (.mid, .kar, .rmi, .mp3) or a\n"
    "recorded performance (.pfc). When Lyrovia is already running, FILE is handed to the running\n"
    "copy and this one ends.\n"
    "\n"
    "options:\n"
    "  -h, --help     show this text and end\n"
    "  --version      show the version and end\n"
    "Qt's own options (-platform, -style, ...) are understood as in every Qt program.\n";

}  // namespace

int main(int argc, char** argv) {
    // Answered before the window system is reached, so they work without a display.
    if (argc > 1) {
        const char* first = argv[1];
        if (std::strcmp(first, "--help") == 0 || std::strcmp(first, "-h") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (std::strcmp(first, "--version") == 0) {
            std::printf("lyrovia %s\n", LYROVIA_VERSION);
            return 0;
        }
        // A long option we do not know is a mistake, not a file name (a file named so is reached
        // as ./--name).
        if (std::strncmp(first, "--", 2) == 0) {
            std::fprintf(stderr, "lyrovia: unknown option %s\n%s", first, kUsage);
            return 2;
        }
    }
    QApplication app(argc, argv);
    lyrovia::gui::setUpApplication(app);
    lyrovia::gui::installQtMessageBoxPresenter();
    // Only the first parameter is a file; the rest are ignored.
    const QStringList args = QCoreApplication::arguments();
    return lyrovia::gui::runProgram(args.size() > 1 ? args[1].toStdString() : std::string());
}
