// The help window: the contents and the index of the help collection on the left, the page on the right,
// with back, forward and home. One shown at a time, through the help service. GUI thread only.
#pragma once

#include <QUrl>
#include <QWidget>

class QHelpEngine;
class QLineEdit;
class QListView;
class QTabWidget;
class QTextBrowser;

namespace lyrovia::gui::help {

class THelpWindow : public QWidget {
    Q_OBJECT

public:
    // collectionFile must be a readable collection (the service checks it first).
    THelpWindow(const QString& collectionFile, QWidget* owner);
    ~THelpWindow() override;

    void showContentsTab();
    void showIndexTab();
    // Shows the page at url (a qthelp address, anchor kept).
    void openPage(const QUrl& url);
    QUrl currentPage() const;

    QTabWidget* Tabs = nullptr;
    QLineEdit* IndexFilter = nullptr;  // Enter opens the entry the typed word found
    QListView* IndexList = nullptr;
    QTextBrowser* Page = nullptr;

private:
    QHelpEngine* engine_ = nullptr;
};

}  // namespace lyrovia::gui::help
