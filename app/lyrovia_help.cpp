// lyrovia-help: the program's help from the command line. With --list it prints every page (file name and
// title); with --context N or --page NAME it opens the help window at that page (with --print it prints
// the page's address instead); with nothing it opens the help window at its index.
#include "app/help/help_collection.h"
#include "app/help/help_service.h"
#include "app/services/program_entry.h"
#include "app/services/qt_message_box.h"

#include <QApplication>
#include <QCoreApplication>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

using lyrovia::gui::help::HelpCollection;

// The usage goes to stdout when asked for, to stderr after a mistake.
int usage(std::FILE* to = stderr) {
    std::fprintf(to, "usage: lyrovia-help [--list | --context N [--print] | --page NAME [--print]]\n"
                     "Opens Lyrovia's help window at its index, at the page of a help context or at a page.\n"
                     "  --list          print every page (file name and title)\n"
                     "  --context N     the page of help context N\n"
                     "  --page NAME     the page NAME (a file name from --list)\n"
                     "  --print         print the page's address instead of opening the window\n");
    return to == stdout ? 0 : 2;
}

int fail(const QString& text) {
    std::fprintf(stderr, "lyrovia-help: %s\n", text.toLocal8Bit().constData());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    enum class Mode { Index, List, Context, Page } mode = Mode::Index;
    QString page;
    int context = 0;
    bool print = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
            return usage(stdout);
        } else if (!std::strcmp(argv[i], "--list")) {
            mode = Mode::List;
        } else if (!std::strcmp(argv[i], "--print")) {
            print = true;
        } else if (!std::strcmp(argv[i], "--context") && i + 1 < argc) {
            bool ok = false;
            context = QString(argv[++i]).toInt(&ok);
            if (!ok) return usage();
            mode = Mode::Context;
        } else if (!std::strcmp(argv[i], "--page") && i + 1 < argc) {
            page = QString::fromLocal8Bit(argv[++i]);
            mode = Mode::Page;
        } else {
            return usage();
        }
    }
    if (print && mode != Mode::Context && mode != Mode::Page) return usage();

    // Listing and printing need no display.
    std::unique_ptr<QCoreApplication> app;
    if (mode == Mode::List || print)
        app = std::make_unique<QCoreApplication>(argc, argv);
    else
        app = std::make_unique<QApplication>(argc, argv);

    const HelpCollection collection;
    if (!collection.isValid()) return fail(collection.error());
    if (mode == Mode::List) {
        for (const HelpCollection::Page& p : collection.pages())
            std::printf("%s\t%s\n", p.file.toUtf8().constData(), p.title.toUtf8().constData());
        return 0;
    }
    // A place that does not exist is told here, on the command line, rather than in a message box.
    QUrl url;
    if (mode == Mode::Context) url = collection.contextUrl(context);
    if (mode == Mode::Page) url = collection.pageUrl(page);
    if (mode == Mode::Context && !url.isValid())
        return fail("no help page has the context " + QString::number(context));
    if (mode == Mode::Page && !url.isValid()) return fail("there is no help page " + page);
    if (print) {
        std::printf("%s\n", url.toString().toUtf8().constData());
        return 0;
    }

    lyrovia::gui::setUpApplication(*static_cast<QApplication*>(app.get()));
    lyrovia::gui::installQtMessageBoxPresenter();
    bool shown = false;
    switch (mode) {
    case Mode::Context:
        shown = lyrovia::gui::help::showContext(nullptr, context);
        break;
    case Mode::Page:
        shown = lyrovia::gui::help::showPage(nullptr, page);
        break;
    default:
        shown = lyrovia::gui::help::showIndex(nullptr);
        break;
    }
    return shown ? app->exec() : 1;
}
