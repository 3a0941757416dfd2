// The quick help: its tips file, its window's paging and settings, and its showing after the start.
#include "app/help/quick_help_form.h"
#include "app/help/tips_file.h"
#include "app/services/program_folder.h"
#include "app/services/web_pages.h"
#include "app/tests/player_window_fixture.h"
#include "app/tests/support/scripted_prompts.h"
#include "platform/registry/registry.h"
#include "platform/tests/support/scripted_presenter.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBrowser>

#include <gtest/gtest.h>

namespace lyrovia::gui {
namespace {

// Checks the quick help in three layers: the parser that finds tips by their markers, the window
// that pages through them and keeps the last tip in the registry, and the main window's timer that
// brings it up after the start. Most parser tests work on strings, while the window tests build a
// program folder with three tips and point the process at it until TearDown. A window deletes
// itself some time after it is closed, so the tests wait for that and hold no plain pointer past
// it.
TEST(TipsFile, ReadsTheCountAndEachTipsPageAndTitle) {
    const TipsFile file = TipsFile::fromText(
        "[Tips]\r\nCount = 3\r\n[TIP1]\r\ntips/a.html\r\nFirst\r\n[TIP2]\r\ntips/b.html\r\nSecond\r\nmore\r\n"
        "[TIP3]\r\ntips/c.html\r\n");
    EXPECT_EQ(file.count(), 3);
    const struct {
        int k;
        std::optional<Tip> tip;
    } cases[] = {
        {1, Tip{"tips/a.html", "First"}},
        {2, Tip{"tips/b.html", "Second"}},  // lines after the title belong to nobody
        {3, std::nullopt},                  // no title line before the end
        {0, std::nullopt},
        {4, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto tip = file.tip(c.k);
        ASSERT_EQ(tip.has_value(), c.tip.has_value()) << c.k;
        if (tip) {
            EXPECT_EQ(tip->page, c.tip->page) << c.k;
            EXPECT_EQ(tip->title, c.tip->title) << c.k;
        }
    }
}

TEST(TipsFile, CountLinesThatGiveNoTips) {
    // The count is the number after the equals sign on the second line. A missing line, a missing
    // sign, text and a number too large for an int all give 0 instead of an error.
    for (const char* text : {"x\nTips=0\n", "x\nTips=\n", "x\nTips=two\n", "x\nTips 3\n", "only one line\n",
                             "", "x\nTips=99999999999\n"})
        EXPECT_EQ(TipsFile::fromText(text).count(), 0) << text;
}

TEST(TipsFile, TheMarkerOfTipOneIsNotFoundInsideTipTen) {
    std::string text = "x\nN=10\n";
    // The tips are written from ten down to one, so [TIP10] stands before [TIP1]. A search for the
    // marker without its closing bracket would stop at tip ten and return page10.html for tip 1.
    for (int k = 10; k >= 1; --k)
        text += "[TIP" + std::to_string(k) + "]\npage" + std::to_string(k) + ".html\nTitle " +
                std::to_string(k) + "\n";
    const TipsFile file = TipsFile::fromText(text);
    ASSERT_TRUE(file.tip(1));
    EXPECT_EQ(file.tip(1)->page, "page1.html");
    EXPECT_EQ(file.tip(10)->page, "page10.html");
    // An empty page or title line makes the tip unreadable.
    EXPECT_FALSE(TipsFile::fromText("x\nN=1\n[TIP1]\n\nTitle\n").tip(1));
    EXPECT_FALSE(TipsFile::fromText("x\nN=1\n[TIP1]\np.html\n\n").tip(1));
}

TEST(TipsFile, PagingWrapsAround) {
    // Tips are numbered from 1, so with three of them the step after 3 is 1, and the step before 1
    // is 3.
    EXPECT_EQ(nextTip(3, 3), 1);
    EXPECT_EQ(nextTip(1, 3), 2);
    EXPECT_EQ(previousTip(1, 3), 3);
    EXPECT_EQ(previousTip(3, 3), 2);
}

TEST(TipsFile, TheShippedTipsAllHaveTheirPages) {
    const auto file = TipsFile::read(std::string(LYROVIA_PROGRAM_DIR) + "/" + kTipsFileName);
    ASSERT_TRUE(file);
    ASSERT_GT(file->count(), 0);
    // Runs from 1 up to and including the count. Each counted tip needs a readable entry and an
    // existing page, because the window refuses to open on one that lacks either.
    for (int k = 1; k <= file->count(); ++k) {
        const auto tip = file->tip(k);
        ASSERT_TRUE(tip) << k;
        EXPECT_TRUE(QFile::exists(QString(LYROVIA_PROGRAM_DIR) + "/" + QString::fromStdString(tip->page)))
            << k;
    }
}

// A program folder of our own with three tips, and settings in a private folder.
class QuickHelpWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home_.isValid() && folder_.isValid());
        // Set before a setting is read or written, so that the tests start with nothing stored and
        // leave the user's own settings alone.
        qputenv("XDG_CONFIG_HOME", home_.filePath("config").toUtf8());
        // Has to come before writePage, since QFile creates a file but not the folder it lies in.
        QDir(folder_.path()).mkdir("tips");
        std::string tips = "Tips\nCount=3\n";
        for (int k = 1; k <= 3; ++k) {
            tips += "[TIP" + std::to_string(k) + "]\ntips/t" + std::to_string(k) + ".html\nTip number " +
                    std::to_string(k) + "\n";
            writePage(k);
        }
        write(kTipsFileName, tips);
        // The program folder is one setting for the whole process, which is why TearDown puts the
        // real one back.
        setProgramFolder(folder_.path().toStdString());
    }
    void TearDown() override {
        // The guarded pointer is null once the window has deleted itself, so only a window that a
        // test left behind is deleted here.
        if (form_) delete form_;
        setProgramFolder(LYROVIA_PROGRAM_DIR);
    }
    void write(const std::string& name, const std::string& text) {
        QFile f(folder_.filePath(QString::fromStdString(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.data(), qint64(text.size()));
    }
    void writePage(int k) {
        write("tips/t" + std::to_string(k) + ".html",
              "<html><body><p>Body of tip " + std::to_string(k) + "</p></body></html>");
    }
    static std::optional<std::uint32_t> setting(const char* name) {
        return registry::getInteger(registry::Root::CurrentUser, kSettingsKey, name);
    }
    // The window deletes itself once closed.
    bool waitForDeletion() {
        return testing::waitFor([&] {
            // A plain pass over the event queue can leave deferred deletions waiting until control
            // is back in an outer loop, so they are delivered by hand on each try.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return form_.isNull();
        });
    }
    // Gives the window if it could open. One that could not is deleted at once, which also clears
    // form_, so TearDown does not delete it again. Only the latest window is remembered; earlier
    // ones must have been closed by the test.
    TQuickHelpDemoForm* open() {
        form_ = new TQuickHelpDemoForm;
        if (!form_->open()) {
            delete form_;
            return nullptr;
        }
        return form_;
    }

    QTemporaryDir home_, folder_;
    messages::ScriptedPresenter boxes_;
    ScriptedPrompts prompts_;
    QPointer<TQuickHelpDemoForm> form_;
};

TEST_F(QuickHelpWindowTest, OpensOnTheLastTipWithNextOffAndPagesBack) {
    TQuickHelpDemoForm* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Quick Help Demo");
    EXPECT_EQ(w->pos(), QPoint(10, 10));
    // Nothing is stored yet, and in that case the window starts on the last tip instead of the
    // first.
    EXPECT_EQ(w->currentTip(), 3);
    EXPECT_EQ(w->CurrentTipCountLabel->text(), "Step3 :");
    EXPECT_EQ(w->CurrentTipLabel->text(), "Tip number 3");
    EXPECT_TRUE(w->WebBrowser->toPlainText().contains("Body of tip 3"));
    // The buttons stop at both ends; wrapping from the last tip to the first happens only at the
    // next opening.
    EXPECT_FALSE(w->NextTipButton->isEnabled());
    EXPECT_TRUE(w->PrevTipButton->isEnabled());
    // The tip is stored as soon as it is shown, without waiting for the window to close.
    EXPECT_EQ(setting(kLastTipValue), 3u);

    // Each step goes on from the one before: 3 to 2, 2 to 1, then back to 2. Both buttons are on
    // only at 2, the one tip with neighbours on either side.
    const struct {
        void (TQuickHelpDemoForm::*click)();
        int tip;
        bool prev, next;
    } steps[] = {
        {&TQuickHelpDemoForm::PrevTipButtonClick, 2, true, true},
        {&TQuickHelpDemoForm::PrevTipButtonClick, 1, false, true},
        {&TQuickHelpDemoForm::NextTipButtonClick, 2, true, true},
    };
    for (const auto& s : steps) {
        (w->*s.click)();
        EXPECT_EQ(w->currentTip(), s.tip);
        EXPECT_EQ(w->CurrentTipLabel->text(), QString("Tip number %1").arg(s.tip));
        EXPECT_TRUE(w->WebBrowser->toPlainText().contains(QString("Body of tip %1").arg(s.tip)));
        EXPECT_EQ(w->PrevTipButton->isEnabled(), s.prev) << s.tip;
        EXPECT_EQ(w->NextTipButton->isEnabled(), s.next) << s.tip;
        EXPECT_EQ(setting(kLastTipValue), std::uint32_t(s.tip));
    }
    EXPECT_TRUE(boxes_.texts().empty());
}

TEST_F(QuickHelpWindowTest, GoesOnFromTheTipShownLastAndWrapsAfterTheLast) {
    // The window opens on the tip after the stored one: 1 gives 2 and 2 gives 3. The last tip, 3,
    // wraps to 1, and so does 9, which lies beyond the three tips.
    for (const auto& [last, opened] :
         {std::pair{1u, 2}, std::pair{2u, 3}, std::pair{3u, 1}, std::pair{9u, 1}}) {
        // Written anew for each round, because the window opened in the round before has stored
        // its own tip.
        registry::setInteger(registry::Root::CurrentUser, kSettingsKey, kLastTipValue, last);
        TQuickHelpDemoForm* w = open();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->currentTip(), opened) << last;
        w->close();
    }
}

TEST_F(QuickHelpWindowTest, TheCheckBoxDecidesWhetherItShowsAtTheNextStart) {
    EXPECT_TRUE(quickHelpDueAtStart()) << "shown at start until turned off";
    // The second round finds the box ticked by the first, so it shows both that the choice is
    // displayed again and that it can be taken back.
    for (bool check : {true, false}) {
        TQuickHelpDemoForm* w = open();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->DoNotShowAgainCheckBox->isChecked(), !quickHelpDueAtStart());
        w->DoNotShowAgainCheckBox->setChecked(check);
        w->CloseButton->click();
        EXPECT_TRUE(waitForDeletion());
        // The value says whether to show the tips, the opposite of what the box says: ticked is
        // stored as 0, unticked as 1.
        EXPECT_EQ(setting(kShowTipsValue), check ? 0u : 1u);
        EXPECT_EQ(quickHelpDueAtStart(), !check);
    }
}

TEST_F(QuickHelpWindowTest, NoTipsOrAMissingPageNeverOpensTheWindow) {
    // With nothing stored the window wants the last tip. A count of 0 wins over the [TIP1] that is
    // there, and a count of 2 with no [TIP2] fails although tip 1 is readable.
    const struct {
        const char* name;
        std::string tips;  // empty: no tips file
    } cases[] = {
        {"no tips file", ""},
        {"no tips", "Tips\nCount=0\n[TIP1]\ntips/t1.html\nTip number 1\n"},
        {"the last tip's page missing", "Tips\nCount=1\n[TIP1]\ntips/none.html\nGone\n"},
        {"the last tip unreadable", "Tips\nCount=2\n[TIP1]\ntips/t1.html\nTip number 1\n"},
    };
    for (const auto& c : cases) {
        // SetUp has already written a good tips file, which would otherwise serve the case that
        // wants none.
        QFile::remove(folder_.filePath(kTipsFileName));
        if (!c.tips.empty()) write(kTipsFileName, c.tips);
        EXPECT_EQ(open(), nullptr) << c.name;
        showQuickHelpDemo(nullptr);
        ASSERT_FALSE(boxes_.texts().empty()) << c.name;
        EXPECT_EQ(boxes_.texts().back(), kQuickHelpError) << c.name;
        EXPECT_EQ(boxes_.shown().back().caption, "Tolvane Lyrovia");
    }
    // One box for each case: open() reports failure by its result alone, and showQuickHelpDemo is
    // what tells the user. If both did, there would be eight boxes instead of four.
    EXPECT_EQ(boxes_.texts().size(), std::size(cases));
}

TEST_F(QuickHelpWindowTest, APageThatGoesMissingClosesTheWindowWithTheError) {
    TQuickHelpDemoForm* w = open();
    ASSERT_NE(w, nullptr);
    // Removed only after the window has opened on tip 3, so the gap is met while paging back to 2.
    QFile::remove(folder_.filePath("tips/t2.html"));
    w->PrevTipButtonClick();
    EXPECT_EQ(boxes_.texts(), std::vector<std::string>{kQuickHelpError});
    EXPECT_TRUE(waitForDeletion());
}

}  // namespace

namespace testing {
namespace {

// The quick help after the start, in the real main window.
class QuickHelpAtStartTest : public PlayerWindowTest {};

TEST_F(QuickHelpAtStartTest, ShowsOnceASecondAfterTheStartUnlessTurnedOff) {
    // A missing value and 1 both let the quick help come; only a stored 0 keeps it away.
    for (const auto& [setting, due] :
         {std::pair{std::optional<std::uint32_t>{}, true}, std::pair{std::optional<std::uint32_t>{1}, true},
          std::pair{std::optional<std::uint32_t>{0}, false}}) {
        if (setting)
            registry::setInteger(registry::Root::CurrentUser, kSettingsKey, kShowTipsValue, *setting);
        else
            registry::deleteValue(registry::Root::CurrentUser, kSettingsKey, kShowTipsValue);
        // Opened after the setting is written, because the timer is started or left alone during
        // the opening.
        auto w = openWindow("");
        EXPECT_EQ(w->state().TipsTimerStarted, due);
        EXPECT_EQ(w->findChild<TQuickHelpDemoForm*>(), nullptr) << "not before a second has passed";
        // The wait is well over the one second of the timer. When the quick help is turned off it
        // runs its full length, and that is what shows that nothing comes up.
        const bool shown = waitFor([&] { return w->findChild<TQuickHelpDemoForm*>() != nullptr; }, 2500);
        EXPECT_EQ(shown, due);
        if (shown) {
            EXPECT_TRUE(w->findChild<TQuickHelpDemoForm*>()->isVisible());
            // Showing the window again does not bring the quick help back.
            w->findChild<TQuickHelpDemoForm*>()->close();
            ASSERT_TRUE(waitFor([&] {
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                return w->findChild<TQuickHelpDemoForm*>() == nullptr;
            }));
            // Hiding and showing gives the window a second show event, which must not start the
            // timer again.
            w->hide();
            w->show();
            EXPECT_FALSE(w->TipsTimer.isActive());
        }
    }
}

}  // namespace
}  // namespace testing
}  // namespace lyrovia::gui
