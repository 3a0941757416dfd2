// The help collection built from the help project, the help window and the help service.
#include "app/help/help_collection.h"
#include "app/help/help_contexts.h"
#include "app/help/help_service.h"
#include "app/help/help_window.h"
#include "app/help/quick_help_form.h"
#include "app/help/shortcut_form.h"
#include "app/services/program_folder.h"
#include "app/tests/player_window_fixture.h"
#include "app/tests/support/scripted_prompts.h"
#include "platform/tests/support/scripted_presenter.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>

#include <gtest/gtest.h>

namespace lyrovia::gui::help {
namespace {

// Checks the built help collection against its HTML sources, then the help window opened by
// context, page, index or contents, and last the main window's Help menu. The opening functions
// share one window, which openHelpWindow() returns, and find the collection through the
// process-wide program folder. HelpTest resets both after each test, since either would carry over
// into the next. Failed openings return false and leave a message in the scripted presenter, which
// the tests count.
const QString kSourcePages = QString(LYROVIA_SOURCE_DIR) + "/docs/help";

// Runs the event loop in slices of about 20 ms until pred holds or ms have passed. The predicate
// is asked once more at the end, so a condition met by the last slice still counts; it must
// therefore bear being called repeatedly.
template <typename Pred> bool waitFor(Pred pred, int ms = 5000) {
    QElapsedTimer t;
    t.start();
    while (!pred() && t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    return pred();
}

class HelpTest : public ::testing::Test {
protected:
    // Done here and not at the end of a test, because a failed ASSERT returns early and would
    // leave the program folder pointing at a temporary folder that is already deleted.
    void TearDown() override {
        if (openHelpWindow()) delete openHelpWindow();
        setProgramFolder(LYROVIA_PROGRAM_DIR);
    }
    messages::ScriptedPresenter boxes_;
    ScriptedPrompts prompts_;
};

TEST_F(HelpTest, TheCollectionHoldsEveryPageOfTheHelpProjectWithItsTitle) {
    const HelpCollection collection;
    ASSERT_TRUE(collection.isValid()) << collection.error().toStdString();
    QStringList built;
    for (const HelpCollection::Page& page : collection.pages()) {
        built << page.file;
        EXPECT_FALSE(page.title.isEmpty()) << page.file.toStdString();
    }
    const QStringList written = QDir(kSourcePages).entryList({"*.html"}, QDir::Files, QDir::Name);
    // With a wrong source path the list would be empty, and comparing it with an empty collection
    // would pass.
    ASSERT_FALSE(written.isEmpty());
    // The comparison includes order: pages() has to list the files by name, as QDir::Name does,
    // and a missing, extra or doubled page fails.
    EXPECT_EQ(built, written);
}

TEST_F(HelpTest, EveryContextTheProgramUsesOpensAnExistingPageAtItsPlace) {
    const HelpCollection collection;
    ASSERT_TRUE(collection.isValid()) << collection.error().toStdString();
    const struct {
        int id;
        const char* page;
        const char* anchor;  // empty: the top of the page
    } cases[] = {
        {kProcessingModeContext, "processing_mode.html", ""},
        {kSoftwareBufferContext, "processing_mode.html", "buffer-test"},
    };
    // Together with the search at the end of the test, this ties the table to kContexts in both
    // directions: a context added to the program without a row here fails.
    ASSERT_EQ(std::size(cases), kContexts.size()) << "every context the program uses has a row here";
    for (const auto& c : cases) {
        const QUrl url = collection.contextUrl(c.id);
        ASSERT_TRUE(url.isValid()) << c.id;
        EXPECT_EQ(url.fileName(), c.page) << c.id;
        EXPECT_EQ(url.fragment(), c.anchor) << c.id;
        const QByteArray html = collection.fileData(url);
        EXPECT_FALSE(html.isEmpty()) << c.id;
        // A URL can carry a fragment that its page does not define, so the page's HTML is searched
        // for the id itself, such as id="buffer-test".
        if (*c.anchor) {
            EXPECT_TRUE(html.contains(QString("id=\"%1\"").arg(c.anchor).toUtf8())) << c.id;
        }
    }
    for (int id : kContexts)
        EXPECT_TRUE(
            std::any_of(std::begin(cases), std::end(cases), [id](const auto& c) { return c.id == id; }));
    // An unknown number gives an invalid URL, not some default page.
    EXPECT_FALSE(collection.contextUrl(99).isValid());
}

// A link to a page that is not in the collection, or to an anchor that the page lacks, would open an
// empty page.
TEST_F(HelpTest, EveryLinkBetweenPagesLeadsToAPageAndAnchorThatExist) {
    const HelpCollection collection;
    ASSERT_TRUE(collection.isValid()) << collection.error().toStdString();
    static const QRegularExpression link("href=\"([^\"]+)\"");
    int links = 0;
    for (const HelpCollection::Page& page : collection.pages()) {
        const QString html = QString::fromUtf8(collection.fileData(collection.pageUrl(page.file)));
        for (auto it = link.globalMatch(html); it.hasNext();) {
            const QString target = it.next().captured(1);
            // Targets with a scheme lead out of the collection and cannot be looked up in it.
            if (target.contains("://")) continue;
            ++links;
            // "burn.html#top" splits into "burn.html" and "top". "#top" gives an empty file name,
            // which stands for the page holding the link, and "burn.html" gives an empty anchor,
            // so only the page is checked.
            const QString file = target.section('#', 0, 0);
            const QString anchor = target.section('#', 1);
            const QUrl url = collection.pageUrl(file.isEmpty() ? page.file : file);
            ASSERT_TRUE(url.isValid()) << page.file.toStdString() << " -> " << target.toStdString();
            if (!anchor.isEmpty()) {
                EXPECT_TRUE(collection.fileData(url).contains(("id=\"" + anchor + "\"").toUtf8()))
                    << page.file.toStdString() << " -> " << target.toStdString();
            }
        }
    }
    // If the pattern stopped matching, the loops would check nothing and still pass; this lower
    // bound catches that.
    EXPECT_GT(links, 20);
}

TEST_F(HelpTest, TheWindowOpensAtAContextAndShowsThatPage) {
    ASSERT_TRUE(showContext(nullptr, kSoftwareBufferContext));
    THelpWindow* w = openHelpWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->currentPage().fileName(), "processing_mode.html");
    EXPECT_EQ(w->currentPage().fragment(), "buffer-test");
    EXPECT_TRUE(w->Page->toPlainText().contains("Test Now!"));
    // The page's style sheet comes out of the collection too.
    EXPECT_TRUE(w->Page->document()->toHtml().contains("DejaVu Sans"));
    EXPECT_TRUE(boxes_.texts().empty());

    // A second request reuses the window, at the new place.
    ASSERT_TRUE(showPage(nullptr, "burn.html"));
    EXPECT_EQ(openHelpWindow(), w);
    EXPECT_EQ(w->currentPage().fileName(), "burn.html");
}

TEST_F(HelpTest, TheIndexListsTheKeywordsAndOpensTheirPage) {
    ASSERT_TRUE(showIndex(nullptr));
    THelpWindow* w = openHelpWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Tabs->currentIndex(), 1);
    QListView* index = w->IndexList;
    // The index may still be empty when the window appears, so the test waits for its rows before
    // filtering; typing earlier could find no entry to select.
    ASSERT_TRUE(waitFor([&] { return index->model() && index->model()->rowCount() > 40; }));
    // Typing a word finds its entry; Enter opens its page.
    w->IndexFilter->setText("Soundfont");
    EXPECT_EQ(index->currentIndex().data().toString(), "Soundfont");
    // Emitting the signal directly stands for the Enter key and needs no keyboard focus, which is
    // unreliable offscreen.
    emit w->IndexFilter->returnPressed();
    EXPECT_EQ(w->currentPage().fileName(), "midi_device.html");
}

TEST_F(HelpTest, ContentsOpenAtTheHowToUseHelpPage) {
    ASSERT_TRUE(showContents(nullptr));
    THelpWindow* w = openHelpWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Tabs->currentIndex(), 0);
    EXPECT_EQ(w->currentPage().fileName(), kHomePage);
}

TEST_F(HelpTest, AMissingCollectionOrAnUnknownPlaceIsReportedAndOpensNothing) {
    QTemporaryDir empty;
    setProgramFolder(empty.path().toStdString());
    // The unary plus turns each captureless lambda into a plain function pointer. Without it the
    // lambdas have different types and the braced list has no common element type.
    for (auto open : {+[] { return showIndex(nullptr); }, +[] { return showContents(nullptr); },
                      +[] { return showContext(nullptr, kProcessingModeContext); }}) {
        EXPECT_FALSE(open());
        EXPECT_EQ(openHelpWindow(), nullptr);
    }
    const auto texts = boxes_.texts();
    ASSERT_EQ(texts.size(), 3u);
    for (const std::string& text : texts)
        EXPECT_NE(text.find(empty.filePath("Lyrovia.qhc").toStdString() + " is missing"), std::string::npos)
            << text;

    // The collection is available again, so the next two failures can only come from the unknown
    // context and page.
    setProgramFolder(LYROVIA_PROGRAM_DIR);
    EXPECT_FALSE(showContext(nullptr, 99));
    EXPECT_FALSE(showPage(nullptr, "nowhere.html"));
    EXPECT_EQ(openHelpWindow(), nullptr);
    // The presenter keeps earlier messages: three from the missing collection and two from the
    // unknown places make five, so index 3 is the message about context 99.
    ASSERT_EQ(boxes_.texts().size(), 5u);
    EXPECT_NE(boxes_.texts()[3].find("context 99"), std::string::npos);
    EXPECT_EQ(boxes_.shown()[3].caption, "Tolvane Lyrovia");
}

TEST_F(HelpTest, ADamagedCollectionIsReportedNotOpened) {
    QTemporaryDir folder;
    QFile bad(folder.filePath("Lyrovia.qhc"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a help collection");
    // Closing flushes the buffered bytes to disk before the collection opens the file by name.
    bad.close();
    const HelpCollection collection(bad.fileName());
    EXPECT_FALSE(collection.isValid());
    EXPECT_FALSE(collection.error().isEmpty());
    EXPECT_TRUE(collection.pages().isEmpty());
    // A collection that failed to open still answers queries, with empty or invalid results, so
    // callers need not guard each call.
    EXPECT_FALSE(collection.contextUrl(kProcessingModeContext).isValid());
}

// The Help menu of the main window reaches each of them.
class HelpMenuTest : public testing::PlayerWindowTest {};

TEST_F(HelpMenuTest, TheHelpMenuOpensHelpQuickHelpAndTheShortcutList) {
    auto w = openWindow("");
    const auto& ui = w->ui();
    for (QAction* a : {ui.HelpTopics1, ui.HowToUseHelp1, ui.QuickHelpDemo, ui.Shortcutkeys1})
        EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
    EXPECT_EQ(ui.HelpTopics1->shortcut(), QKeySequence(Qt::Key_F1));

    ui.HelpTopics1->trigger();
    ASSERT_NE(openHelpWindow(), nullptr);
    EXPECT_EQ(openHelpWindow()->parentWidget(), w.get());
    EXPECT_EQ(openHelpWindow()->Tabs->currentIndex(), 1);
    ui.HowToUseHelp1->trigger();
    EXPECT_EQ(openHelpWindow()->Tabs->currentIndex(), 0);
    EXPECT_EQ(openHelpWindow()->currentPage().fileName(), kHomePage);

    ui.QuickHelpDemo->trigger();
    // The quick help is not modal: trigger() has already returned while the form is showing, so it
    // can be examined directly without a timer.
    auto* tips = w->findChild<TQuickHelpDemoForm*>();
    ASSERT_NE(tips, nullptr);
    EXPECT_TRUE(tips->isVisible());
    tips->close();

    // Stays -1 if the callback never reaches the form, which makes the row check below fail.
    int rows = -1;
    // The shortcut list is modal and holds up trigger() until OK is clicked, so the callback has
    // to be queued first.
    QTimer::singleShot(0, w.get(), [&] {
        auto* form = qobject_cast<TShortCutForm*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        rows = form->ListView1->rowCount();
        form->OKButton->click();
    });
    ui.Shortcutkeys1->trigger();
    EXPECT_GT(rows, 20);
    EXPECT_TRUE(boxes_.texts().empty());
    // This fixture does not derive from HelpTest, whose TearDown deletes the help window, so the
    // test does it itself.
    delete openHelpWindow();
}

}  // namespace
}  // namespace lyrovia::gui::help
