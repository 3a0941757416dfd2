/*
 * Builds the help window, with contents tree and keyword index on the left and the page on the
 * right, all fed by one QHelpEngine. Choices in the tree, the index and Home lead to openPage,
 * which loads the page and marks it in the tree. Back and Forward, like links within a page, are
 * handled by the text browser itself and do not pass through openPage.
 */
#include "app/help/help_window.h"

#include "app/help/help_collection.h"
#include "app/services/app_icon.h"

#include <QHBoxLayout>
#include <QHelpContentWidget>
#include <QHelpEngine>
#include <QHelpIndexWidget>
#include <QHelpLink>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace lyrovia::gui::help {
namespace {

// Pages, style sheets and pictures come out of the collection.
class HelpBrowser : public QTextBrowser {
public:
    HelpBrowser(QHelpEngine& engine, QWidget* parent) : QTextBrowser(parent), engine_(engine) {
        setOpenLinks(true);
        setOpenExternalLinks(true);
    }

    QVariant loadResource(int type, const QUrl& name) override {
        // A page's style sheet and pictures are named relative to the page.
        QUrl file = name.isRelative() ? source().resolved(name) : name;
        // Other schemes go to the base class with the name as it was given.
        if (file.scheme() != "qthelp") return QTextBrowser::loadResource(type, name);
        // The collection is asked for a file, so the anchor is dropped.
        file.setFragment(QString());
        return engine_.fileData(file);
    }

private:
    QHelpEngine& engine_;
};

}  // namespace

THelpWindow::THelpWindow(const QString& collectionFile, QWidget* owner) : QWidget(owner, Qt::Window) {
    setObjectName("HelpWindow");
    setWindowTitle("Lyrovia Help");
    setWindowIcon(applicationIcon());
    // Closing destroys the window, so outside pointers to it must be guarded, as the help service
    // does.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(900, 620);

    engine_ = new QHelpEngine(collectionFile, this);
    // Set before setupData, so that the collection is already read only when it is opened.
    engine_->setReadOnly(true);
    engine_->setupData();

    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    auto* back = new QPushButton("&Back", this);
    auto* forward = new QPushButton("&Forward", this);
    auto* home = new QPushButton("&Home", this);
    for (QPushButton* b : {back, forward, home}) {
        b->setAutoDefault(false);
        bar->addWidget(b);
    }
    bar->addStretch();
    layout->addLayout(bar);

    auto* split = new QSplitter(this);
    Tabs = new QTabWidget(split);
    // showContentsTab and showIndexTab select the tabs by position, 0 for this one and 1 for the
    // index; a change of order has to be made there too.
    Tabs->addTab(engine_->contentWidget(), "Contents");
    auto* indexTab = new QWidget(Tabs);
    auto* indexColumn = new QVBoxLayout(indexTab);
    indexColumn->setContentsMargins(4, 4, 4, 4);
    IndexFilter = new QLineEdit(indexTab);
    IndexFilter->setPlaceholderText("Type a word to find");
    indexColumn->addWidget(IndexFilter);
    IndexList = engine_->indexWidget();
    indexColumn->addWidget(IndexList);
    Tabs->addTab(indexTab, "Index");
    Page = new HelpBrowser(*engine_, split);
    split->addWidget(Tabs);
    split->addWidget(Page);
    // The page, at position 1, takes the extra width when the window grows.
    split->setStretchFactor(1, 1);
    split->setSizes({240, 660});
    layout->addWidget(split, 1);

    // There is no history yet; the browser's two signals switch these buttons from here on.
    back->setEnabled(false);
    forward->setEnabled(false);
    connect(Page, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
    connect(Page, &QTextBrowser::forwardAvailable, forward, &QPushButton::setEnabled);
    connect(back, &QPushButton::clicked, Page, &QTextBrowser::backward);
    connect(forward, &QPushButton::clicked, Page, &QTextBrowser::forward);
    connect(home, &QPushButton::clicked, this, [this] { openPage(pageAddress(kHomePage)); });
    connect(engine_->contentWidget(), &QHelpContentWidget::linkActivated, this, &THelpWindow::openPage);
    connect(engine_->indexWidget(), &QHelpIndexWidget::documentActivated, this,
            [this](const QHelpLink& link, const QString&) { openPage(link.url); });
    // A keyword that leads to several pages opens the first of them, without a choice for the
    // user.
    connect(engine_->indexWidget(), &QHelpIndexWidget::documentsActivated, this,
            [this](const QList<QHelpLink>& links, const QString&) {
                if (!links.isEmpty()) openPage(links.first().url);
            });
    connect(IndexFilter, &QLineEdit::textChanged, engine_->indexWidget(),
            [this](const QString& text) { engine_->indexWidget()->filterIndices(text); });
    connect(IndexFilter, &QLineEdit::returnPressed, engine_->indexWidget(),
            &QHelpIndexWidget::activateCurrentItem);
}

THelpWindow::~THelpWindow() = default;

void THelpWindow::showContentsTab() { Tabs->setCurrentIndex(0); }

void THelpWindow::showIndexTab() {
    Tabs->setCurrentIndex(1);
    // The user can type the word to find straight away.
    IndexFilter->setFocus();
}

void THelpWindow::openPage(const QUrl& url) {
    if (!url.isValid()) return;
    // The browser gets the address with its anchor, so that it scrolls to the place.
    Page->setSource(url);
    QUrl file = url;
    // The tree is searched by page without the anchor. A page that is not in the contents gives an
    // invalid index, and the tree's selection then stays where it was.
    file.setFragment(QString());
    const QModelIndex entry = engine_->contentWidget()->indexOf(file);
    if (entry.isValid()) engine_->contentWidget()->setCurrentIndex(entry);
}

QUrl THelpWindow::currentPage() const { return Page->source(); }

}  // namespace lyrovia::gui::help
