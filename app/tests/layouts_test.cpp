// The lyrics panel's layouts in the main window: what each shows, which size buttons it offers, full
// screen and back, and the window manager's maximise that leads to full screen.
#include "app/tests/gui_test_support.h"
#include "app/tests/player_window_fixture.h"

#include <QAction>
#include <QLayout>
#include <QMenu>

namespace lyrovia::gui {
namespace {

using testing::pause;
using testing::waitFor;

class LayoutsTest : public testing::PlayerWindowTest {
protected:
    // The size buttons and their menu items, which must agree.
    static std::array<bool, 3> sizeButtons(const TQuillon& w) {
        const std::array<bool, 3> buttons{w.ui().SmallButton->ownEnabled(), w.ui().MediumButton->ownEnabled(),
                                          w.ui().LargeButton->ownEnabled()};
        const std::array<bool, 3> items{w.ui().NormalSize1->isEnabled(), w.ui().Maximize1->isEnabled(),
                                        w.ui().FullScreen1->isEnabled()};
        EXPECT_EQ(buttons, items);
        return buttons;
    }
    static bool menusShown(const TQuillon& w) {
        const bool file = w.ui().File1->menuAction()->isVisible();
        EXPECT_EQ(w.ui().Lyrics1->menuAction()->isVisible(), file);
        EXPECT_EQ(w.ui().Help->menuAction()->isVisible(), file);
        // The menus that lead back out of full screen stay.
        EXPECT_TRUE(w.ui().View1->menuAction()->isVisible());
        EXPECT_TRUE(w.ui().PlayMenu->menuAction()->isVisible());
        return file;
    }
};

TEST_F(LayoutsTest, EachLayoutShowsItsControlsAndOffersTheOtherTwo) {
    auto w = openWindow();
    // Empty, the strips' place takes no room; a strip in it shows it.
    EXPECT_TRUE(w->ui().Panel5->isHidden());
    auto* strip = new QWidget;
    w->ui().Panel5->layout()->addWidget(strip);
    EXPECT_TRUE(w->ui().Panel5->isVisible());
    EXPECT_EQ(sizeButtons(*w), (std::array<bool, 3>{false, true, true}));
    EXPECT_EQ(w->ui().SmallButton->toolTip(), "Normal Size");
    EXPECT_EQ(w->ui().MediumButton->toolTip(), "Maximize");
    EXPECT_EQ(w->ui().LargeButton->toolTip(), "Full Screen");

    enum Button { Small, Medium, Large };
    struct Step {
        Button click;
        bool controls, strips, menus, fullScreen;
        std::array<bool, 3> offered;
    } steps[] = {
        {Medium, true, false, true, false, {true, false, true}},
        {Small, true, true, true, false, {false, true, true}},
        {Large, false, false, false, true, {true, true, false}},
        {Medium, true, false, true, false, {true, false, true}},
        {Large, false, false, false, true, {true, true, false}},
        {Small, true, true, true, false, {false, true, true}},
        // The button of the layout in force does nothing.
        {Small, true, true, true, false, {false, true, true}},
    };
    int normalHeight = 0, maximizedHeight = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(::testing::Message()
                     << "click " << s.click << " into " << s.offered[0] << s.offered[1] << s.offered[2]);
        // Each layout lays the words out anew, from the top.
        w->ui().LyricBox1->setTickCount(2000);
        TSimpleBmpButton* button[] = {w->ui().SmallButton, w->ui().MediumButton, w->ui().LargeButton};
        const bool offered = button[s.click]->ownEnabled();
        testing::click(button[s.click]);
        EXPECT_TRUE(waitFor([&] { return w->isFullScreen() == s.fullScreen; }));
        EXPECT_EQ(!w->ui().PlayerControls->isHidden(), s.controls);
        EXPECT_EQ(w->ui().PlayerControls->isVisible(), s.controls);
        EXPECT_EQ(!w->ui().Panel5->isHidden(), s.strips);
        EXPECT_EQ(menusShown(*w), s.menus);
        EXPECT_EQ(w->state().FullScreen, s.fullScreen);
        EXPECT_EQ(sizeButtons(*w), s.offered);
        EXPECT_TRUE(w->ui().LyricBox1->isVisible());
        EXPECT_EQ(w->ui().LyricBox1->tickCount(), offered ? 0 : 2000);
        if (!s.fullScreen) {
            EXPECT_EQ(w->state().NormalLyricsHeight, w->ui().LyricPanel->height());
            (s.strips ? normalHeight : maximizedHeight) = w->ui().LyricPanel->height();
        }
    }
    // Without the strips the lyrics take the column's whole height.
    EXPECT_GT(maximizedHeight, normalHeight);
    delete strip;
    EXPECT_TRUE(w->ui().Panel5->isHidden());
    EXPECT_TRUE(boxes_.texts().empty());
}

TEST_F(LayoutsTest, TheMenuItemsChooseTheLayoutsToo) {
    auto w = openWindow();
    EXPECT_EQ(w->ui().NormalSize1->shortcut(), QKeySequence("Ctrl+F1"));
    EXPECT_EQ(w->ui().Maximize1->shortcut(), QKeySequence("Ctrl+F2"));
    EXPECT_EQ(w->ui().FullScreen1->shortcut(), QKeySequence("Ctrl+F3"));
    w->ui().FullScreen1->trigger();
    EXPECT_TRUE(w->state().FullScreen);
    w->ui().Maximize1->trigger();
    EXPECT_FALSE(w->state().FullScreen);
    EXPECT_EQ(sizeButtons(*w), (std::array<bool, 3>{true, false, true}));
    w->ui().NormalSize1->trigger();
    EXPECT_EQ(sizeButtons(*w), (std::array<bool, 3>{false, true, true}));
}

TEST_F(LayoutsTest, FullScreenAndBackRestoresTheBoundsAndTheMenus) {
    auto w = openWindow();
    const QRect bounds(40, 30, 820, 480);
    w->setGeometry(bounds);
    ASSERT_TRUE(waitFor([&] { return w->geometry() == bounds; }));
    const QRect screen = w->screen()->geometry();
    ASSERT_NE(screen.size(), bounds.size());

    w->LargeButtonClick();
    EXPECT_EQ(w->state().SavedBounds,
              (WindowBounds{bounds.left(), bounds.top(), bounds.width(), bounds.height()}));
    ASSERT_TRUE(waitFor([&] { return w->geometry() == screen; }));
    // The lyrics fill the screen but for the bar above them.
    EXPECT_TRUE(waitFor([&] { return w->ui().LyricPanel->width() == w->centralWidget()->width(); }));
    EXPECT_GT(w->ui().LyricBox1->height(), w->centralWidget()->height() - 30);
    EXPECT_FALSE(menusShown(*w));

    w->SmallButtonClick();
    EXPECT_TRUE(waitFor([&] { return w->geometry() == bounds; }));
    EXPECT_FALSE(w->isFullScreen());
    EXPECT_TRUE(menusShown(*w));
    EXPECT_FALSE(w->state().FullScreen);
    EXPECT_TRUE(w->ui().PlayerControls->isVisible());
}

// The two layouts a full screen can be left back to, with the size buttons each offers.
struct StartLayout {
    const char* name;
    bool maximizedFirst;
    std::array<bool, 3> before;
};
const StartLayout kStartLayouts[] = {{"from normal size", false, {false, true, true}},
                                     {"from maximize", true, {true, false, true}}};

TEST_F(LayoutsTest, ASystemMaximizeEntersFullScreenAndTheRestorePutsTheButtonsBack) {
    for (const StartLayout& c : kStartLayouts) {
        SCOPED_TRACE(c.name);
        auto w = openWindow();
        const QRect bounds(20, 20, 820, 460);
        w->setGeometry(bounds);
        if (c.maximizedFirst) w->MediumButtonClick();
        ASSERT_EQ(sizeButtons(*w), c.before);

        w->setWindowState(Qt::WindowMaximized);
        ASSERT_TRUE(waitFor([&] { return w->state().FullScreen && w->isFullScreen(); }));
        EXPECT_TRUE(w->state().MaximizedBySystem);
        EXPECT_EQ(w->state().SavedBounds,
                  (WindowBounds{bounds.left(), bounds.top(), bounds.width(), bounds.height()}));
        EXPECT_FALSE(w->ui().PlayerControls->isVisible());
        EXPECT_FALSE(menusShown(*w));
        EXPECT_EQ(sizeButtons(*w), (std::array<bool, 3>{true, true, false}));

        w->setWindowState(Qt::WindowNoState);
        ASSERT_TRUE(waitFor([&] { return !w->state().MaximizedBySystem; }));
        EXPECT_FALSE(w->state().FullScreen);
        EXPECT_TRUE(waitFor([&] { return w->geometry() == bounds; }));
        EXPECT_TRUE(menusShown(*w));
        EXPECT_TRUE(w->ui().PlayerControls->isVisible());
        EXPECT_EQ(sizeButtons(*w), c.before);
    }
}

TEST_F(LayoutsTest, AMaximizeInFullScreenIsTheWindowManagersOwn) {
    auto w = openWindow();
    w->LargeButtonClick();
    ASSERT_TRUE(w->state().FullScreen);
    w->setWindowState(Qt::WindowMaximized);
    pause(100);
    EXPECT_FALSE(w->state().MaximizedBySystem);
    w->SmallButtonClick();
    EXPECT_FALSE(w->state().FullScreen);
    EXPECT_TRUE(menusShown(*w));
}

TEST_F(LayoutsTest, AFullScreenTheWindowManagerEndsPutsBackTheLayoutFromBefore) {
    for (const StartLayout& c : kStartLayouts) {
        SCOPED_TRACE(c.name);
        auto w = openWindow();
        if (c.maximizedFirst) w->MediumButtonClick();
        w->LargeButtonClick();
        ASSERT_TRUE(waitFor([&] { return w->isFullScreen(); }));
        w->setWindowState(Qt::WindowNoState);
        EXPECT_TRUE(waitFor([&] { return !w->state().FullScreen; }));
        EXPECT_TRUE(menusShown(*w));
        EXPECT_TRUE(w->ui().PlayerControls->isVisible());
        EXPECT_EQ(sizeButtons(*w), c.before);
    }
}

TEST_F(LayoutsTest, EscapeLeavesTheSystemsFullScreenOnlyWhilePlaying) {
    auto w = openWindow();
    auto escape = [&] {
        testing::key(w.get(), QEvent::KeyPress, Qt::Key_Escape);
        testing::key(w.get(), QEvent::KeyRelease, Qt::Key_Escape);
        pause(50);
    };
    // Full screen by the button: Escape is not the way out.
    w->PlayButtonClick();
    ASSERT_TRUE(waitFor([&] { return w->state().Playing; }));
    // Past the engine's own start notice, which a stop must not race.
    pause(300);
    w->LargeButtonClick();
    escape();
    EXPECT_TRUE(w->state().Playing);
    EXPECT_TRUE(w->state().FullScreen);
    w->SmallButtonClick();
    w->StopButtonClick();
    // The window system's word on the last change comes after it; let it arrive.
    pause(100);

    // Full screen by the window manager while stopped: nothing to stop, the layout stays.
    w->setWindowState(Qt::WindowMaximized);
    ASSERT_TRUE(waitFor([&] { return w->state().FullScreen; }));
    escape();
    EXPECT_TRUE(w->state().FullScreen);
    EXPECT_TRUE(w->state().MaximizedBySystem);

    // And while playing: the song stops and the window returns to normal size.
    w->PlayButtonClick();
    ASSERT_TRUE(waitFor([&] { return w->state().Playing; }));
    pause(200);
    escape();
    EXPECT_FALSE(w->state().Playing);
    EXPECT_FALSE(w->state().FullScreen);
    EXPECT_FALSE(w->state().MaximizedBySystem);
    EXPECT_TRUE(waitFor([&] { return !w->isFullScreen(); }));
    EXPECT_TRUE(w->ui().PlayerControls->isVisible());
    EXPECT_TRUE(menusShown(*w));
    EXPECT_EQ(sizeButtons(*w), (std::array<bool, 3>{false, true, true}));
    EXPECT_TRUE(w->ui().PlayButton->ownEnabled());
    EXPECT_TRUE(boxes_.texts().empty());
}

TEST_F(LayoutsTest, ANewWidthLaysTheWordsOutAgain) {
    auto w = openWindow();
    // Large enough for the demo's lines to wrap in the normal-size panel.
    QFont big = w->ui().LyricBox1->font();
    big.setPointSize(40);
    w->ui().LyricBox1->setFont(big);
    w->resize(840, 460);
    ASSERT_TRUE(waitFor([&] { return w->width() == 840; }));
    pause(50);
    const std::size_t narrow = w->ui().LyricBox1->layout().lines().size();
    w->LargeButtonClick();
    ASSERT_TRUE(waitFor([&] { return w->isFullScreen(); }));
    pause(50);
    // Wider lines: fewer of them, each within the panel.
    EXPECT_LT(w->ui().LyricBox1->layout().lines().size(), narrow);
    const QFontMetrics metrics(w->ui().LyricBox1->font());
    for (const auto& line : w->ui().LyricBox1->layout().lines())
        EXPECT_LE(metrics.horizontalAdvance(w->ui().LyricBox1->displayText(line.text)),
                  w->ui().LyricBox1->width() - 12);
}

TEST_F(LayoutsTest, MagnifyAndDemagnifyStepTheLyricsFontAndStopAtTheEnds) {
    auto w = openWindow();
    w->resize(1000, 560);
    struct Case {
        int size;
        bool up;
        int expected;
    } cases[] = {{72, true, 72}, {8, false, 8}, {13, true, 16}, {13, false, 12}, {80, true, 80}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.size << (c.up ? " magnified" : " demagnified"));
        QFont f = w->ui().LyricBox1->font();
        f.setPointSize(c.size);
        w->ui().LyricBox1->setFont(f);
        w->ui().LyricBox1->setTickCount(2000);
        testing::click(c.up ? w->ui().MagnifyButton : w->ui().DemagnifyButton);
        EXPECT_EQ(w->ui().LyricBox1->font().pointSize(), c.expected);
        // The words are laid out again for the new size.
        EXPECT_EQ(w->ui().LyricBox1->tickCount(), 0);
    }
    // Without a song the buttons are off and do nothing.
    w->CloseSong();
    const int size = w->ui().LyricBox1->font().pointSize();
    testing::click(w->ui().MagnifyButton);
    EXPECT_EQ(w->ui().LyricBox1->font().pointSize(), size);
}

TEST_F(LayoutsTest, AtItsMinimumSizeTheWindowStillHoldsEveryControl) {
    auto w = openWindow();
    const QSize minimum = w->minimumSize();
    EXPECT_LE(minimum.width(), 800);
    EXPECT_LE(minimum.height(), 440);
    w->resize(minimum);
    // The layouts would make the window larger than its stated minimum if the controls needed it.
    ASSERT_TRUE(waitFor([&] { return w->size() == minimum; }));
    pause(50);
    const QRect inside = w->rect();
    for (QWidget* child : w->centralWidget()->findChildren<QWidget*>()) {
        if (!child->isVisible()) continue;
        const QRect r(child->mapTo(w.get(), QPoint(0, 0)), child->size());
        EXPECT_TRUE(inside.contains(r))
            << child->metaObject()->className() << " " << child->objectName().toStdString();
        EXPECT_GE(child->width(), child->minimumSizeHint().width()) << child->metaObject()->className();
    }
    EXPECT_GE(w->ui().LyricBox1->width(), 433);
}

}  // namespace
}  // namespace lyrovia::gui
