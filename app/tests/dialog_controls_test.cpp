// The controls of the settings windows: the equaliser slider (its events, keys and position hint), the
// caption button (push and toggle, keys, accelerator, the disabled grey) and the picture button (its own
// enabled flag, toggling, pictures by state), and all three painted at twice the pixel density rather
// than scaled up.
#include "app/controls/cool_button.h"
#include "app/controls/eq_bmp_button.h"
#include "app/controls/skin.h"
#include "app/controls/web_eq_slider.h"
#include "app/tests/gui_test_support.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace lyrovia::gui;
using namespace lyrovia::gui::testing;

namespace {

// A new QPixmap holds undefined pixels until it is filled. Filling with a transparent colour also
// gives it an alpha channel, which the disabled picture test relies on.
QPixmap filled(QSize size, const QColor& colour) {
    QPixmap p(size);
    p.fill(colour);
    return p;
}

}  // namespace

// The hint is interpolated linearly and rounded to a whole number: position 25 of 0-100 over hints
// -12 to 12 gives -12 + 25 x 24 / 100 = -6. The hint moves to the top only once the position is
// past the middle, so 50 of 0-100 stays at the bottom while 50 of 0-99 goes up. The last row has
// an empty range, where the hint must be the hint minimum and nothing may divide by zero.
TEST(WebEQSlider, PositionHintSpansHintMinToHintMaxAndSitsAwayFromTheThumb) {
    struct Case {
        int min, max, position, hintMin, hintMax, hint;
        bool atTop;
    } cases[] = {
        {0, 100, 50, -12, 12, 0, false},  {0, 100, 0, -12, 12, -12, false}, {0, 100, 100, -12, 12, 12, true},
        {0, 100, 25, -12, 12, -6, false}, {0, 99, 50, 0, 100, 51, true},  // 50.51
        {-10, 10, 10, 0, 20, 20, true},   {-10, 10, -10, 0, 20, 0, false},  {0, 0, 0, 5, 9, 5, false},
    };
    for (const Case& c : cases) {
        TWebEQSliderV s;
        s.setMin(c.min);
        s.setMin(c.min);
        s.setMax(c.max);
        s.setPosition(c.position);
        s.setHintMin(c.hintMin);
        s.setHintMax(c.hintMax);
        SCOPED_TRACE(c.position);
        EXPECT_EQ(s.positionHint(), c.hint);
        EXPECT_EQ(s.positionHintAtTop(), c.atTop);
    }
}

TEST(WebEQSlider, TypesAreClampedToTheirThreeKinds) {
    TWebEQSliderV s;
    // Values outside 0-2 go to the nearer end, so -1 is kept as 0 and 7 as 2. The first element
    // spells out std::pair because the bare braces after it take their type from it.
    for (auto [given, kept] : {std::pair{-1, 0}, {0, 0}, {1, 1}, {2, 2}, {7, 2}}) {
        s.setImageType(given);
        s.setScaleType(given);
        EXPECT_EQ(s.imageType(), kept) << given;
        EXPECT_EQ(s.scaleType(), kept) << given;
    }
}

TEST(WebEQSlider, ReportsPressesDragsAndReleasesButKeysOnlyWhenLetGo) {
    TWebEQSliderV s;
    // The height fixes the pixel arithmetic of the whole test, so changing it or the thumb's
    // height changes every expected position below.
    s.resize(TWebEQSliderV::kThumbWidth, 110);  // 100 pixels of travel for 0-99
    s.setPosition(0);
    QSignalSpy scrolls(&s, &TWebEQSliderV::OnScroll), changes(&s, &TWebEQSliderV::OnChange),
        released(&s, &TWebEQSliderV::OnMouseReleased), keys(&s, &TWebEQSliderV::OnKeyReleased);

    // The thumb starts at the top, so y = 60 misses it. It has to stop where it covers the
    // pointer, and the whole walk counts as one scroll and one change however many steps it took.
    mouse(&s, QEvent::MouseButtonPress, Qt::LeftButton, {5, 60});  // below the thumb: walks down to it
    EXPECT_LE(s.thumbStart(), 60);
    EXPECT_GT(s.thumbStart() + TWebEQSliderV::kThumbHeight, 60);
    EXPECT_EQ(scrolls.count(), 1);
    EXPECT_EQ(changes.count(), 1);
    const int walked = s.position();
    // A move event has no button of its own, so the held left button is passed separately as the
    // last argument.
    mouse(&s, QEvent::MouseMove, Qt::NoButton, {5, 20}, Qt::LeftButton);
    EXPECT_EQ(s.position(), walked) << "no drag from a press beside the thumb";
    mouse(&s, QEvent::MouseButtonRelease, Qt::LeftButton, {5, 20});
    EXPECT_EQ(changes.count(), 2) << "the left button's release";
    ASSERT_EQ(released.count(), 1);
    EXPECT_EQ(released.at(0).at(0).value<Qt::MouseButton>(), Qt::LeftButton);

    // On the thumb: a drag keeping the grab offset, every move reported.
    const int grab = 3, start = s.thumbStart();
    // The pointer sits 3 pixels into the thumb, so moving it to y = 33 puts the thumb's top at 30.
    // If the offset were lost, the thumb would jump to 33 and the position would be 33 rather than
    // 30.
    mouse(&s, QEvent::MouseButtonPress, Qt::LeftButton, {5, start + grab});
    mouse(&s, QEvent::MouseMove, Qt::NoButton, {5, 30 + grab}, Qt::LeftButton);
    EXPECT_EQ(s.position(), 30);  // 30 x 99 / 100 = 29.7
    // Far below the control the thumb stops at the end of its travel, and the position stays at
    // the maximum.
    mouse(&s, QEvent::MouseMove, Qt::NoButton, {5, 500}, Qt::LeftButton);
    EXPECT_EQ(s.position(), 99);
    EXPECT_EQ(scrolls.count(), 4);
    mouse(&s, QEvent::MouseButtonRelease, Qt::LeftButton, {5, 500});
    mouse(&s, QEvent::MouseButtonPress, Qt::RightButton, {5, 5});
    mouse(&s, QEvent::MouseButtonRelease, Qt::RightButton, {5, 5});
    // Two changes for each of the two left button gestures make four.
    EXPECT_EQ(changes.count(), 4) << "the right button changes nothing";
    // The release signal is raised for either button, so the right one is third in the list, at
    // index 2.
    ASSERT_EQ(released.count(), 3);
    EXPECT_EQ(released.at(2).at(0).value<Qt::MouseButton>(), Qt::RightButton);

    // Both spies are emptied so that the counts below come from the keys alone.
    scrolls.clear();
    changes.clear();
    key(&s, QEvent::KeyPress, Qt::Key_Up);
    key(&s, QEvent::KeyPress, Qt::Key_PageUp);
    // The drag left the position at 99. Up and Page Up both move towards the top, which lowers it,
    // by three in total.
    EXPECT_EQ(s.position(), 96) << "keys move it";
    EXPECT_EQ(scrolls.count() + changes.count(), 0) << "quietly";
    key(&s, QEvent::KeyRelease, Qt::Key_PageUp, /*autoRepeat=*/true);
    EXPECT_EQ(keys.count(), 0) << "a repeating key is still held";
    for (int k : {Qt::Key_Tab, Qt::Key_Return, Qt::Key_Enter, Qt::Key_Shift, Qt::Key_Control, Qt::Key_Escape})
        key(&s, QEvent::KeyRelease, k);
    EXPECT_EQ(keys.count(), 0) << "Tab, Enter, Shift, Ctrl and Escape are not reported";
    key(&s, QEvent::KeyRelease, Qt::Key_PageUp);
    // A letter is reported as well, so the key releases are filtered by a list of exceptions, not
    // by whether the slider uses the key.
    key(&s, QEvent::KeyRelease, Qt::Key_A);
    ASSERT_EQ(keys.count(), 2);
    EXPECT_EQ(keys.at(0).at(0).toInt(), int(Qt::Key_PageUp));
}

// For the darker colours the grey is 255 - a: black gives 255 - 127 = 128 and pure red 255 - 85 =
// 170. Near white that rule no longer applies: a = 12 would give 243, but the grey is held at 240,
// as it is for white itself.
TEST(CoolButton, DisabledGreyFollowsTheColoursBrightness) {
    struct Case {
        QColor colour;
        int grey;
    } cases[] = {
        {Qt::black, 128},                 // a = 127
        {QColor(255, 0, 0), 170},         // a = 85
        {QColor(200, 200, 200), 228},     // a = 27
        {QColor(0xE6, 0xE8, 0xEB), 240},  // a = 12: too light to darken
        {Qt::white, 240},
    };
    for (const Case& c : cases) {
        const QColor g = disabledGrey(c.colour);
        EXPECT_EQ(g, QColor(c.grey, c.grey, c.grey)) << c.colour.name().toStdString();
    }
    // One black pixel on a transparent ground checks both halves of the conversion: the black must
    // become the same 128 as in the table, and the ground must stay clear. The pixel is set
    // through a QImage because a QPixmap gives no access to single pixels.
    QPixmap picture = filled({4, 4}, Qt::transparent);
    QImage image = picture.toImage();
    image.setPixelColor(1, 1, Qt::black);
    const QImage grey = disabledPicture(QPixmap::fromImage(image)).toImage();
    EXPECT_EQ(grey.pixelColor(1, 1), QColor(128, 128, 128));
    EXPECT_EQ(grey.pixelColor(0, 0).alpha(), 0) << "transparency kept";
}

// Down and State are separate: a mouse click on a toggle button flips Down alone, while Space
// flips both. OnChange follows the mouse press only, so a complete click raises it once, and a key
// raises OnClick without it.
TEST(CoolButton, PushAndToggleButtonsByMouseAndKeys) {
    struct Case {
        const char* name;
        bool toggle;
        std::function<void(TCoolButton&)> act;
        bool down, state;
        int changes, clicks;
    } cases[] = {
        {"push: press", false,
         [](TCoolButton& b) {
             mouse(&b, QEvent::MouseButtonPress, Qt::LeftButton, {5, 5});
         },
         true, false, 1, 0},
        {"push: click", false, [](TCoolButton& b) { click(&b); }, false, false, 1, 1},
        {"push: released outside", false,
         [](TCoolButton& b) {
             mouse(&b, QEvent::MouseButtonPress, Qt::LeftButton, {5, 5});
             // The release lies far outside the button, yet it still counts as a click, because
             // the press began on it.
             mouse(&b, QEvent::MouseButtonRelease, Qt::LeftButton, {500, 500});
         },
         false, false, 1, 1},
        {"push: release without a press", false,
         [](TCoolButton& b) {
             mouse(&b, QEvent::MouseButtonRelease, Qt::LeftButton, {5, 5});
         },
         false, false, 0, 0},
        {"toggle: click", true, [](TCoolButton& b) { click(&b); }, true, false, 1, 1},
        {"toggle: two clicks", true,
         [](TCoolButton& b) {
             // The first click leaves the button down and the second brings it up again, each with
             // its own change and click.
             click(&b);
             click(&b);
         },
         false, false, 2, 2},
        {"push: Enter", false, [](TCoolButton& b) { key(&b, QEvent::KeyPress, Qt::Key_Return); }, false,
         false, 0, 1},
        {"toggle: Space flips Down and State", true,
         [](TCoolButton& b) { key(&b, QEvent::KeyPress, Qt::Key_Space); }, true, true, 0, 1},
        {"toggle: other keys do nothing", true, [](TCoolButton& b) { key(&b, QEvent::KeyPress, Qt::Key_A); },
         false, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TCoolButton b;
        b.setCaption("&Apply");
        b.setToggleButton(c.toggle);
        // The spies are attached after the caption and the toggle mode are set, so they count only
        // what the action raises.
        QSignalSpy changes(&b, &TCoolButton::OnChange), clicks(&b, &TCoolButton::OnClick);
        c.act(b);
        EXPECT_EQ(b.down(), c.down);
        EXPECT_EQ(b.state(), c.state);
        EXPECT_EQ(changes.count(), c.changes);
        EXPECT_EQ(clicks.count(), c.clicks);
    }
    TCoolButton off;
    // This is the widget's ordinary enabled state. The picture button keeps a flag of its own
    // instead and still reports raw mouse events while that flag is off.
    off.setEnabled(false);
    QSignalSpy changes(&off, &TCoolButton::OnChange), clicks(&off, &TCoolButton::OnClick);
    click(&off);
    EXPECT_FALSE(off.down());
    EXPECT_EQ(changes.count() + clicks.count(), 0) << "a disabled button takes no clicks";
}

TEST(CoolButton, TheCaptionsAcceleratorClicksItWhileItCanBeUsed) {
    QWidget window;
    // The window owns the button and deletes it, so it must not be deleted here.
    auto* b = new TCoolButton(&window);
    b->setCaption("&Apply");
    b->setToggleButton(true);
    window.show();
    window.activateWindow();
    // Qt runs shortcuts only in the active window, so without this wait the key below could be
    // lost and the test would fail at random.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QSignalSpy clicks(b, &TCoolButton::OnClick);
    // The ampersand in "&Apply" makes Alt+A the accelerator. The key goes to the window, not to
    // the button, and it flips both Down and State as Space does.
    QTest::keyClick(&window, Qt::Key_A, Qt::AltModifier);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_TRUE(b->down());
    EXPECT_TRUE(b->state());
    b->setEnabled(false);
    QTest::keyClick(&window, Qt::Key_A, Qt::AltModifier);
    EXPECT_EQ(clicks.count(), 1) << "not while disabled";
}

// OnDown and OnClick report presses that count: left button, own flag on. OnMouseDown and
// OnMouseUp report the raw events, right button included. Space raises OnClick alone, with no
// OnDown and no mouse event.
TEST(EQBmpButton, ItsOwnFlagDecidesWhetherPressesCount) {
    struct Case {
        const char* name;
        bool ownEnabled, toggle;
        std::function<void(TEQBmpButton&)> act;
        bool pressed;
        int downs, clicks;
        int mouseDowns = 1;  // raised whatever the flag
    } cases[] = {
        {"push", true, false, [](TEQBmpButton& b) { click(&b); }, false, 1, 1},
        {"push held", true, false,
         [](TEQBmpButton& b) {
             mouse(&b, QEvent::MouseButtonPress, Qt::LeftButton, {5, 5});
         },
         true, 1, 0},
        {"disabled", false, false, [](TEQBmpButton& b) { click(&b); }, false, 0, 0},
        {"disabled toggle", false, true, [](TEQBmpButton& b) { doubleClick(&b); }, false, 0, 0, 2},
        {"toggle", true, true, [](TEQBmpButton& b) { click(&b); }, true, 1, 1},
        // The press toggles, the double click presses again without toggling back.
        {"toggle double click", true, true, [](TEQBmpButton& b) { doubleClick(&b); }, true, 2, 2, 2},
        {"Space", true, false, [](TEQBmpButton& b) { key(&b, QEvent::KeyPress, Qt::Key_Space); }, false, 0, 1,
         0},
        {"Enter while disabled", false, false,
         [](TEQBmpButton& b) { key(&b, QEvent::KeyPress, Qt::Key_Return); }, false, 0, 0, 0},
        {"right button", true, false,
         [](TEQBmpButton& b) {
             mouse(&b, QEvent::MouseButtonPress, Qt::RightButton, {5, 5});
             mouse(&b, QEvent::MouseButtonRelease, Qt::RightButton, {5, 5});
         },
         false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TEQBmpButton b;
        b.setOwnEnabled(c.ownEnabled);
        b.setToggleButton(c.toggle);
        QSignalSpy downs(&b, &TEQBmpButton::OnDown), clicks(&b, &TEQBmpButton::OnClick),
            mouseDowns(&b, &TEQBmpButton::OnMouseDown), mouseUps(&b, &TEQBmpButton::OnMouseUp);
        c.act(b);
        EXPECT_EQ(b.pressed(), c.pressed);
        EXPECT_EQ(downs.count(), c.downs);
        EXPECT_EQ(clicks.count(), c.clicks);
        EXPECT_EQ(mouseDowns.count(), c.mouseDowns) << "raw mouse events whatever the flag";
        // Only the held push button never gets its release, and it is the one case that ends
        // pressed without being a toggle. Everywhere else the releases match the presses, two for
        // a double click and none for a key.
        EXPECT_EQ(mouseUps.count(), c.pressed && !c.toggle ? 0 : c.mouseDowns);
    }
}

TEST(EQBmpButton, PictureByStateWithTheTransparentColourTakenOut) {
    TEQBmpButton b;
    b.setUpImage(filled({20, 20}, Qt::red));
    b.setDownImage(filled({20, 20}, Qt::blue));
    b.setDisImage(filled({20, 20}, Qt::gray));
    // The picture is fetched anew on each call, so every check sees the state set just before it.
    auto colourOf = [&] { return b.statePicture().toImage().pixelColor(10, 10); };
    EXPECT_EQ(colourOf(), QColor(Qt::red));
    b.setPressed(true);
    EXPECT_EQ(colourOf(), QColor(Qt::blue));
    // The button is still pressed here, which is what puts the two pictures in competition.
    b.setOwnEnabled(false);
    EXPECT_EQ(colourOf(), QColor(Qt::gray)) << "the disabled picture wins over the pressed one";

    // Only the top row is green, so the pixel at (5, 0) shows whether that colour is taken out and
    // the one at (5, 5) that the red stays.
    QImage up = filled({20, 20}, Qt::red).toImage();
    for (int x = 0; x < 20; ++x)
        up.setPixelColor(x, 0, QColor(0, 255, 0));
    // Back to enabled and released, or the disabled or pressed picture would hide the new up
    // picture.
    b.setOwnEnabled(true);
    b.setPressed(false);
    b.setUpImage(QPixmap::fromImage(up));
    EXPECT_EQ(b.statePicture().toImage().pixelColor(5, 0).alpha(), 255) << "transparency is off by default";
    b.setUseTransparency(true);
    EXPECT_EQ(b.statePicture().toImage().pixelColor(5, 0).alpha(), 0);
    EXPECT_EQ(b.statePicture().toImage().pixelColor(5, 5), QColor(Qt::red));
}

TEST(EQBmpButton, InvalidateOffLeavesTheRepaintToTheOwner) {
    for (bool off : {false, true}) {
        TEQBmpButton b;
        b.setInvalidateOff(off);
        b.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&b));
        // The paints that come with showing the window must be over before the counter is
        // attached, or they would be counted as the click's.
        QApplication::processEvents();
        PaintCounter paints(&b);
        // No events are processed here between the click and the count, so a repaint merely queued
        // would not make up the two that are expected.
        click(&b);
        if (off)
            EXPECT_EQ(paints.count, 0);
        else
            EXPECT_GE(paints.count, 2) << "the press and the release paint at once";
    }
}

// Each control painted at twice the pixel density has detail a doubled 1x picture lacks: it is drawn at
// the screen's resolution, not scaled up.
TEST(DialogControls, PaintedCrispAtTwiceThePixelDensity) {
    TWebEQSliderV slider;
    slider.resize(TWebEQSliderV::kThumbWidth, 120);
    slider.setScaleType(2);
    slider.setShowPosHints(true);
    TCoolButton button;
    button.resize(80, 25);
    button.setCaption("Apply");
    TEQBmpButton picture;
    picture.resize(60, 22);
    picture.setCaption("Bass");
    picture.setDraw3dBorder(true);
    // The casts give the list a single element type, as the three controls are of different
    // classes.
    for (QWidget* w :
         {static_cast<QWidget*>(&slider), static_cast<QWidget*>(&button), static_cast<QWidget*>(&picture)}) {
        SCOPED_TRACE(w->metaObject()->className());
        auto render = [&](qreal ratio) {
            // The pixmap is sized in device pixels: the 80 x 25 button at ratio 2 needs 160 x 50.
            // Setting the ratio then makes it 80 x 25 again in the widget's own coordinates.
            QPixmap pm(w->size() * ratio);
            pm.setDevicePixelRatio(ratio);
            // Both renders start from the same opaque ground, so parts a control leaves unpainted
            // cannot differ by chance.
            pm.fill(skin::colour::window);
            w->render(&pm);
            return pm.toImage().convertToFormat(QImage::Format_RGB32);
        };
        const QImage sharp = render(2);
        // The fast transformation turns each pixel into a plain 2 x 2 block. A smooth one would
        // blend neighbours and create differences of its own, even for a control that was merely
        // scaled up.
        const QImage doubled = render(1).scaled(sharp.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
        // Equal sizes keep the pixel loop below inside both images.
        ASSERT_EQ(sharp.size(), w->size() * 2);
        int differing = 0;
        for (int y = 0; y < sharp.height(); ++y)
            for (int x = 0; x < sharp.width(); ++x)
                if (sharp.pixel(x, y) != doubled.pixel(x, y)) ++differing;
        // More than one pixel in fifty must differ: for the button that is over 160 of its 8,000,
        // so a few stray pixels are not enough.
        EXPECT_GT(differing, sharp.width() * sharp.height() / 50);
    }
}
