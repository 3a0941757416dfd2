/*
 * Opens the help window at a place given as index, contents, context id or page name. The four
 * show functions go through windowAt, which checks the collection and resolves the page before it
 * touches any window, so a failed call leaves an open help window as it was. A null result means
 * the user has already been told.
 */
#include "app/help/help_service.h"

#include "app/help/help_collection.h"
#include "app/help/help_window.h"
#include "app/services/prompt_service.h"

#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>

namespace lyrovia::gui::help {
namespace {

// The window deletes itself on close and goes with its parent; QPointer then turns null instead of
// dangling.
QPointer<THelpWindow> g_window;

void report(const std::string& text) {
    // The full stop is added here, so the texts passed in end without one.
    ask(0, "Help cannot be shown: " + text + ".", messages::MB_OK | messages::MB_ICONERROR);
}

// The window for owner, made anew when the owner changed; with the page to open at, after checking it.
THelpWindow* windowAt(QWidget* owner, const std::function<QUrl(const HelpCollection&)>& place,
                      const std::string& unknown) {
    const HelpCollection collection;
    if (!collection.isValid()) {
        report(collection.error().toStdString());
        return nullptr;
    }
    const QUrl page = place(collection);
    if (!page.isValid()) {
        report(unknown);
        return nullptr;
    }
    // Owners are compared by their top-level window, so two widgets of one dialog share the help
    // window.
    QWidget* top = owner ? owner->window() : nullptr;
    if (g_window && g_window->parentWidget() != top) {
        g_window->close();
        // The closed window is deleted later, not at once, so the pointer is cleared by hand to
        // let the next line make a new one.
        g_window = nullptr;
    }
    if (!g_window) g_window = new THelpWindow(collectionPath(), top);
    g_window->openPage(page);
    g_window->show();
    g_window->raise();
    g_window->activateWindow();
    return g_window;
}

}  // namespace

bool showIndex(QWidget* owner) {
    THelpWindow* w = windowAt(
        owner, [](const HelpCollection& c) { return c.pageUrl("index.html"); }, "the help has no index page");
    if (w) w->showIndexTab();
    return w != nullptr;
}

bool showContents(QWidget* owner) {
    THelpWindow* w = windowAt(
        owner, [](const HelpCollection& c) { return c.pageUrl(kHomePage); }, "the help has no contents page");
    if (w) w->showContentsTab();
    return w != nullptr;
}

bool showContext(QWidget* owner, int contextId) {
    return windowAt(
               owner, [contextId](const HelpCollection& c) { return c.contextUrl(contextId); },
               "no help page has the context " + std::to_string(contextId)) != nullptr;
}

bool showPage(QWidget* owner, const QString& page) {
    return windowAt(
               owner, [page](const HelpCollection& c) { return c.pageUrl(page); },
               "there is no help page " + page.toStdString()) != nullptr;
}

THelpWindow* openHelpWindow() { return g_window; }

}  // namespace lyrovia::gui::help
