/*
 * Feeds the skinned controls synthetic mouse and key events, outside the main window, and checks
 * what each one then holds, reports and paints. A test sets a control up through its setters,
 * sends events to it and reads back its state, while signal spies count the reports. The spies
 * keep counting through a test, so later expectations are running totals and the order of the
 * steps matters. Where the look is the point, the widget is grabbed into an image and its pixels
 * are compared. The balloon is the exception: it is reached through free functions that share one
 * current balloon.
 */
#include "app/controls/balloon.h"
#include "app/controls/bitmap_buttons.h"
#include "app/controls/cool_slider.h"
#include "app/controls/cool_slider_v.h"
#include "app/controls/led_controls.h"
#include "app/controls/readouts.h"
#include "app/controls/skin.h"
#include "app/tests/gui_test_support.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace lyrovia::gui;
using namespace lyrovia::gui::testing;

TEST(BmpButtons, ClicksDependOnTheButtonKindAndItsOwnFlag) {
    struct Case {
        const char* name;
        // A factory rather than a finished button, so each row gets a fresh widget and no pressed
        // look or flag carries over from the row before.
        std::function<TBmpButton*()> make;
        bool ownEnabled;
        bool doubleClick;
        int expectedClicks;
    };
    const Case cases[] = {
        {"simple, enabled", [] { return new TSimpleBmpButton(skin::Glyph::Play); }, true, false, 1},
        {"simple, own flag off still reports", [] { return new TSimpleBmpButton(skin::Glyph::Play); }, false,
         false, 1},
        {"simple, double click is a second click", [] { return new TSimpleBmpButton(skin::Glyph::Play); },
         true, true, 2},
        {"monitor, own flag off still reports", [] { return new TMonitorButton; }, false, false, 1},
        {"record, enabled", [] { return new TRecBmpButton; }, true, false, 1},
        {"record, own flag off is deaf", [] { return new TRecBmpButton; }, false, false, 0},
        {"record ignores the double click", [] { return new TRecBmpButton; }, true, true, 1},
    };
    for (const auto& c : cases) {
        std::unique_ptr<TBmpButton> b(c.make());
        b->setOwnEnabled(c.ownEnabled);
        QSignalSpy clicks(b.get(), &TBmpButton::OnClick);
        c.doubleClick ? doubleClick(b.get()) : click(b.get());
        EXPECT_EQ(clicks.count(), c.expectedClicks) << c.name;
        // Holds for the deaf record button too: whether or not the click was reported, the button
        // must not stay down.
        EXPECT_FALSE(b->isPressed()) << c.name;
    }
}

TEST(BmpButtons, PressShowsDownAndTheReleaseMayHappenAnywhere) {
    TSimpleBmpButton b(skin::Glyph::Stop);
    QSignalSpy clicks(&b, &TBmpButton::OnClick);
    mouse(&b, QEvent::MouseButtonPress, Qt::LeftButton, {5, 5});
    EXPECT_TRUE(b.isPressed());
    EXPECT_EQ(clicks.count(), 0);
    // The release point lies far outside the button and still completes the click, because only
    // the earlier press on the button counts.
    mouse(&b, QEvent::MouseButtonRelease, Qt::LeftButton, {500, -40});
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_FALSE(b.isPressed());
    // A release without a press of ours (the press went elsewhere) is no click.
    mouse(&b, QEvent::MouseButtonRelease, Qt::LeftButton, {5, 5});
    // A right button press and release adds nothing, so the total is still the 1 from the left
    // click.
    mouse(&b, QEvent::MouseButtonPress, Qt::RightButton, {5, 5});
    mouse(&b, QEvent::MouseButtonRelease, Qt::RightButton, {5, 5});
    EXPECT_EQ(clicks.count(), 1);
}

TEST(BmpButtons, PauseButtonStaysDownUntilClickedAgain) {
    TSimpleBmpButton b(skin::Glyph::Pause);
    b.setPaused(true);  // not a pause button yet: no effect
    EXPECT_FALSE(b.paused());
    b.setPauseButton(true);
    // As a pause button, one click latches both the paused state and the pressed look, and the
    // next click frees both.
    click(&b);
    EXPECT_TRUE(b.paused());
    EXPECT_TRUE(b.isPressed());
    click(&b);
    EXPECT_FALSE(b.paused());
    EXPECT_FALSE(b.isPressed());
    // Latches the pause a second time, so that the next call has something to clear.
    click(&b);
    b.setPauseButton(true);  // setting the kind again clears the pause
    EXPECT_FALSE(b.paused());
    b.setPaused(true);
    b.setPaused(false);  // the owner releases the pressed look
    EXPECT_FALSE(b.isPressed());
}

TEST(LedButton, PressTogglesAndReportsAtOnce) {
    TLedButton led;
    QSignalSpy changes(&led, &TLedButton::OnChange);
    mouse(&led, QEvent::MouseButtonPress, Qt::LeftButton, {5, 5});
    EXPECT_TRUE(led.state());
    EXPECT_EQ(changes.count(), 1);  // before the release
    mouse(&led, QEvent::MouseButtonRelease, Qt::LeftButton, {5, 5});
    EXPECT_EQ(changes.count(), 1);
    // Starting from on, the two toggles go off and on again, which adds two reports to the first
    // one: 3.
    doubleClick(&led);  // two toggles: back on
    EXPECT_TRUE(led.state());
    EXPECT_EQ(changes.count(), 3);
    // Sets the lamp without a signal, so an owner can update it from its own state without hearing
    // an echo of its own change.
    led.setState(false);  // the owner's change is not the user's
    EXPECT_EQ(changes.count(), 3);
    EXPECT_FALSE(led.isPressed());
}

TEST(LedProgress, LevelsClampAndPickTheirColourSet) {
    struct Case {
        int set, shown, colourSet;
    };
    // Levels are held to 0-19, so 25 shows as 19 and -3 as 0. The colour borders are tried from
    // both sides: 14 and 13, 10 and 9, 7 and 6. Set 0 belongs to the loudest levels and set 3 to
    // the lowest, including empty.
    const Case cases[] = {{25, 19, 0}, {14, 14, 0}, {13, 13, 1}, {10, 10, 1}, {9, 9, 2},
                          {7, 7, 2},   {6, 6, 3},   {0, 0, 3},   {-3, 0, 3}};
    TLedProgress meter;
    for (const auto& c : cases) {
        meter.setLevel(c.set);
        EXPECT_EQ(meter.level(), c.shown) << c.set;
        EXPECT_EQ(TLedProgress::colourSet(meter.level()), c.colourSet) << c.set;
    }
    // The full level 19 fills all but one pixel of the height, and lower levels take a rounded
    // share of that: 10 x 85 / 19 = 44.74, so 45.
    EXPECT_EQ(TLedProgress::columnHeight(19, 86), 85);
    EXPECT_EQ(TLedProgress::columnHeight(10, 86), 45);  // 44.74
    EXPECT_EQ(TLedProgress::columnHeight(0, 86), 0);

    // The level is clamped to 19 here, so the column reaches the top rows, where the red segment
    // is looked for.
    meter.setLevel(25);
    const QImage full = meter.grab().toImage();
    EXPECT_GT(countPixels(full, skin::colour::ledRed, 10, QRect(0, 0, 20, 10)), 0) << "top segment lit red";
    meter.setLevel(-3);
    EXPECT_EQ(countPixels(meter.grab().toImage(), skin::colour::ledGreen, 10), 0) << "empty well";
}

TEST(Readouts, RepaintOnlyOnAChangeAndHideOutOfRangeValues) {
    QWidget window;
    auto* bar = new TBarBox(&window);
    auto* time = new TTimeBox(&window);
    time->move(0, 40);
    auto* status = new TFileStatusBox(&window);
    status->move(0, 80);
    window.resize(220, 120);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // The counters start once the window is exposed, to keep its first painting out of the totals.
    // No events are processed between the calls and the checks, so a count of 1 means the first
    // call painted at once and the repeated values painted nothing.
    PaintCounter barPaints(bar), timePaints(time), statusPaints(status);
    bar->display(1, 2, 3);
    bar->display(1, 2, 3);
    time->display(5, 1);
    time->display(5, 1);
    status->setFileLoaded(TFileLoadedType::midiKaraoke);
    status->setFileLoaded(TFileLoadedType::midiKaraoke);
    EXPECT_EQ(barPaints.count, 1);
    EXPECT_EQ(timePaints.count, 1);
    EXPECT_EQ(statusPaints.count, 1);

    EXPECT_GT(countPixels(bar->grab().toImage(), skin::colour::counterDigits, 10), 20);
    // One value out of range blanks the whole readout, not just its own field: 1000 is too much
    // for the first, 100 for the second. The largest values tried that still show are 999, 99 and
    // 999.
    bar->display(1000, 0, 0);
    EXPECT_FALSE(bar->showsDigits());
    EXPECT_EQ(countPixels(bar->grab().toImage(), skin::colour::counterDigits, 10), 0);
    bar->display(0, 100, 0);
    EXPECT_FALSE(bar->showsDigits());
    bar->display(999, 99, 999);
    EXPECT_TRUE(bar->showsDigits());

    EXPECT_GT(countPixels(time->grab().toImage(), skin::colour::timeDigits, 10), 20);
    time->display(0, 100);
    EXPECT_EQ(countPixels(time->grab().toImage(), skin::colour::timeDigits, 10), 0);

    EXPECT_EQ(TFileStatusBox::caption(TFileLoadedType::midiKaraoke), "MIDI / Karaoke");
    EXPECT_EQ(TFileStatusBox::caption(TFileLoadedType::performance), "Performance");
    EXPECT_EQ(TFileStatusBox::caption(TFileLoadedType::none), "No file");
}

TEST(CoolSliderH, SettersClampWithoutEvents) {
    TCoolSliderH s;
    QSignalSpy scrolls(&s, &TCoolSliderH::OnScroll), changes(&s, &TCoolSliderH::OnChange);
    // The position starts at 50 and stays there, below the new Min, until the second call with the
    // same value pulls it up to 60.
    s.setMin(60);  // the first Min only stores the value
    EXPECT_EQ(s.position(), 50);
    s.setMin(60);
    EXPECT_EQ(s.position(), 60);
    // Min falls from 60 to 40 and the position with it, so the range never ends up reversed.
    s.setMax(40);  // Max below Min drags Min along
    EXPECT_EQ(s.min(), 40);
    EXPECT_EQ(s.position(), 40);
    s.setMin(0);
    s.setMax(99);
    s.setPosition(150);
    EXPECT_EQ(s.position(), 99);
    s.setPosition(-5);
    EXPECT_EQ(s.position(), 0);
    // The sum is zero only if neither signal fired, so all the moves and clamps above were silent.
    EXPECT_EQ(scrolls.count() + changes.count(), 0);
}

TEST(CoolSliderH, NavigationKeys) {
    struct Case {
        int key, expected;
    };
    // Each key starts from the default position 50: the page keys move by 2, the arrows by 1, and
    // Home and End go to the ends 0 and 99. The up and down arrows work on this horizontal slider
    // as well.
    const Case cases[] = {{Qt::Key_PageUp, 48}, {Qt::Key_PageDown, 52}, {Qt::Key_End, 99},
                          {Qt::Key_Home, 0},    {Qt::Key_Left, 49},     {Qt::Key_Up, 49},
                          {Qt::Key_Right, 51},  {Qt::Key_Down, 51}};
    for (const auto& c : cases) {
        TCoolSliderH s;
        QSignalSpy scrolls(&s, &TCoolSliderH::OnScroll), changes(&s, &TCoolSliderH::OnChange);
        key(&s, QEvent::KeyPress, c.key);
        EXPECT_EQ(s.position(), c.expected) << c.key;
        EXPECT_TRUE(s.isButtonDown());
        key(&s, QEvent::KeyRelease, c.key, /*autoRepeat=*/true);
        EXPECT_TRUE(s.isButtonDown()) << "a repeating key is still held";
        key(&s, QEvent::KeyRelease, c.key);
        EXPECT_FALSE(s.isButtonDown());
        // These totals cover the press, the repeated release and the real one: a full keystroke
        // gives a single scroll and a single change.
        EXPECT_EQ(scrolls.count(), 1);
        EXPECT_EQ(changes.count(), 1);
    }
    TCoolSliderH s;
    QSignalSpy scrolls(&s, &TCoolSliderH::OnScroll);
    key(&s, QEvent::KeyPress, Qt::Key_A);
    // A key that does not navigate is ignored here, unlike on the vertical slider, which reports
    // it.
    EXPECT_EQ(scrolls.count(), 0);
    EXPECT_EQ(s.position(), 50);
}

TEST(CoolSliderH, ClickWalksToThePointerThenDragsUntilRelease) {
    TCoolSliderH s;
    s.resize(150, 18);  // 138 pixels of travel for 0-99
    s.setPosition(0);
    QSignalSpy scrolls(&s, &TCoolSliderH::OnScroll), changes(&s, &TCoolSliderH::OnChange);

    mouse(&s, QEvent::MouseButtonPress, Qt::LeftButton, {100, 9});
    EXPECT_TRUE(s.isButtonDown());
    // The thumb walks from 0 in steps of one value, about 1.4 pixels each (138 / 99), and stops as
    // soon as it covers x = 100. Its right edge may therefore pass the pointer by one pixel at
    // most.
    EXPECT_LE(s.thumbStart(), 100);
    EXPECT_GT(s.thumbStart() + TCoolSliderH::kThumbWidth, 100);
    EXPECT_LT(s.thumbStart() + TCoolSliderH::kThumbWidth - 1, 100 + 2)
        << "stopped at the first covering step";
    // The whole walk counts as one scroll, however many steps it took, and the change is held back
    // until the release.
    EXPECT_EQ(scrolls.count(), 1);
    EXPECT_EQ(changes.count(), 0);

    // Drag keeping the grab offset: value = (x - grab) * 99 / 138.
    const int grab = 100 - s.thumbStart();
    // Adding the grab offset puts the thumb's start at 69, and 69 x 99 / 138 = 49.5.
    mouse(&s, QEvent::MouseMove, Qt::NoButton, {69 + grab, 9}, Qt::LeftButton);
    EXPECT_EQ(s.position(), 50);  // 49.5 rounds to the even neighbour
    mouse(&s, QEvent::MouseMove, Qt::NoButton, {400, 9}, Qt::LeftButton);
    EXPECT_EQ(s.position(), 99);
    // One scroll for the walk and one for each of the two moves, the second of which ran past the
    // end and was held at 99.
    EXPECT_EQ(scrolls.count(), 3);
    EXPECT_TRUE(s.isButtonDown());

    mouse(&s, QEvent::MouseButtonRelease, Qt::LeftButton, {400, 9});
    EXPECT_FALSE(s.isButtonDown());
    EXPECT_EQ(changes.count(), 1);
    mouse(&s, QEvent::MouseMove, Qt::NoButton, {10, 9});
    EXPECT_EQ(s.position(), 99) << "no drag after the release";
}

TEST(CoolSliderV, KeysMoveAndReportEveryPress) {
    struct Case {
        int key, expected;
    };
    const Case cases[] = {{Qt::Key_PageUp, 48}, {Qt::Key_PageDown, 52}, {Qt::Key_End, 99},
                          {Qt::Key_Home, 0},    {Qt::Key_Up, 49},       {Qt::Key_Left, 49},
                          {Qt::Key_Down, 51},   {Qt::Key_Right, 51},    {Qt::Key_A, 50}};
    for (const auto& c : cases) {
        TCoolSliderV s;
        QSignalSpy scrolls(&s, &TCoolSliderV::OnScroll), changes(&s, &TCoolSliderV::OnChange);
        key(&s, QEvent::KeyPress, c.key);
        EXPECT_EQ(s.position(), c.expected) << c.key;
        // Only a press is sent, so both reports come with the press itself and do not wait for a
        // release. The letter key reports too, though the position stays at 50.
        EXPECT_EQ(scrolls.count(), 1) << c.key;
        EXPECT_EQ(changes.count(), 1) << "any key reports a change";
    }
    TCoolSliderV s;
    s.setMin(-32);
    s.setMax(31);
    s.setPosition(40);
    EXPECT_EQ(s.position(), 31) << "clamped to Max";
    // The range was -32 to 31 with the position at 31; the new Min lifts both Max and the position
    // to 50.
    s.setMin(50);
    EXPECT_EQ(s.max(), 50) << "Max follows a Min above it";
    EXPECT_EQ(s.position(), 50);
}

TEST(CoolSliderV, MinAtTheTopAPressBesideWalksAndThePressOnTheThumbDrags) {
    TCoolSliderV s;
    s.resize(TCoolSliderV::kThumbWidth, 109);  // 99 pixels of travel for 0-99
    s.setPosition(0);
    EXPECT_EQ(s.thumbStart(), 0) << "Min at the top";
    QSignalSpy scrolls(&s, &TCoolSliderV::OnScroll), changes(&s, &TCoolSliderV::OnChange);

    // One value is one pixel here and the thumb is 10 pixels high, so walking down from 0 it first
    // covers y = 60 at position 51, where its last row is 51 + 9 = 60.
    mouse(&s, QEvent::MouseButtonPress, Qt::LeftButton, {5, 60});
    EXPECT_LE(s.thumbStart(), 60);
    EXPECT_GT(s.thumbStart() + TCoolSliderV::kThumbHeight, 60);
    EXPECT_EQ(s.thumbStart() + TCoolSliderV::kThumbHeight - 1, 60) << "stopped at the first covering step";
    EXPECT_EQ(scrolls.count(), 1);
    // The change comes with the press, where the horizontal slider waits for the release.
    EXPECT_EQ(changes.count(), 1);
    mouse(&s, QEvent::MouseMove, Qt::NoButton, {5, 90}, Qt::LeftButton);
    EXPECT_EQ(s.position(), 51) << "a press beside the thumb does not drag";
    mouse(&s, QEvent::MouseButtonRelease, Qt::LeftButton, {5, 90});

    // On the thumb: drag keeping the grab offset, value = y - grab for 99 pixels of 0-99.
    const int grab = 3;
    // The thumb starts at 51, so this press lands at y = 54, inside it. The move to y = 23 then
    // gives 23 - 3 = 20.
    mouse(&s, QEvent::MouseButtonPress, Qt::LeftButton, {5, s.thumbStart() + grab});
    mouse(&s, QEvent::MouseMove, Qt::NoButton, {5, 20 + grab}, Qt::LeftButton);
    EXPECT_EQ(s.position(), 20);
    mouse(&s, QEvent::MouseMove, Qt::NoButton, {5, 500}, Qt::LeftButton);
    EXPECT_EQ(s.position(), 99);
    // Running totals that include the walk's one scroll and one change. They are read before the
    // release, so nothing the release might report is in them.
    EXPECT_EQ(scrolls.count(), 4);
    EXPECT_EQ(changes.count(), 2) << "the drag reports scrolls only";
    mouse(&s, QEvent::MouseButtonRelease, Qt::LeftButton, {5, 500});
    mouse(&s, QEvent::MouseMove, Qt::NoButton, {5, 10});
    EXPECT_EQ(s.position(), 99) << "no drag after the release";
}

TEST(Balloon, OneAtATimeWithItsIconAndTimeout) {
    QWidget owner;
    owner.resize(200, 100);
    owner.show();
    hideBalloon();  // nothing shown: nothing happens

    // The long time keeps this balloon from expiring by itself, so if it is gone later, the second
    // one replaced it.
    showBalloon(&owner, "First", "one", balloonInfo, {50, 50}, 60000);
    // A guarded pointer, because the balloon may be deleted by a later call; it then reads as null
    // instead of dangling.
    QPointer<QWidget> first = currentBalloon();
    ASSERT_TRUE(first);
    showBalloon(&owner, "Volume low!", "Wave output volume is low!", 7, {50, 50}, 80);
    QPointer<QWidget> second = currentBalloon();
    ASSERT_TRUE(second);
    EXPECT_NE(first.data(), second.data());
    // Either outcome will do: the replaced balloon may be deleted already or only hidden and
    // waiting for deletion.
    EXPECT_TRUE(first.isNull() || !first->isVisible());
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(second->property("title").toString(), "Volume low!");
    EXPECT_EQ(second->property("text").toString(), "Wave output volume is low!");
    EXPECT_EQ(second->property("icon").toInt(), balloonNone) << "unknown codes show no icon";
    EXPECT_TRUE(QTest::qWaitFor([] { return currentBalloon() == nullptr; }, 3000))
        << "still shown after its time";

    // Made on the heap so that the test can destroy the owner while its balloon is still up.
    auto* shortLived = new QWidget;
    shortLived->show();
    showBalloon(shortLived, "Title", "text", balloonWarning, {10, 10}, 60000);
    ASSERT_TRUE(currentBalloon());
    // No events run between this and the check, so the current balloon must be gone as soon as the
    // owner is.
    delete shortLived;
    EXPECT_EQ(currentBalloon(), nullptr) << "a balloon outliving its owner";
}

// The owner's pictures, when given, replace the painted face: the state picks one.
TEST(BmpButtons, PicturesByState) {
    // The pictures are as large as the buttons below, 20 x 20, so the centre pixel shows which one
    // was painted.
    auto solid = [](const QColor& c) {
        QPixmap p(20, 20);
        p.fill(c);
        return p;
    };
    // Grabbing renders the widget in its present state, so the buttons need not be shown and no
    // paint event has to be awaited.
    auto centre = [](QWidget& w) { return w.grab().toImage().pixelColor(10, 10); };
    TSimpleBmpButton simple(skin::Glyph::Play);
    simple.resize(20, 20);
    simple.setUpImage(solid(Qt::red));
    simple.setDownImage(solid(Qt::blue));
    simple.setDisImage(solid(Qt::gray));
    EXPECT_EQ(centre(simple), QColor(Qt::red));
    mouse(&simple, QEvent::MouseButtonPress, Qt::LeftButton, {5, 5});
    EXPECT_EQ(centre(simple), QColor(Qt::blue)) << "pressed";
    // The button is still held from the press above, so this pits the disabled picture against the
    // down one.
    simple.setOwnEnabled(false);
    EXPECT_EQ(centre(simple), QColor(Qt::gray)) << "the own flag off wins over the press";

    TMonitorButton monitor;
    monitor.resize(20, 20);
    monitor.setUpImage(solid(Qt::red));
    monitor.setOffImage(solid(Qt::darkRed));
    EXPECT_EQ(centre(monitor), QColor(Qt::darkRed)) << "off: the off picture instead of the up one";
    monitor.setStateOn(true);
    EXPECT_EQ(centre(monitor), QColor(Qt::red));

    TRecBmpButton rec;
    rec.resize(20, 20);
    rec.setUpImage(solid(Qt::red));
    rec.setDownImage(solid(Qt::blue));
    QPixmap dot(20, 20);
    dot.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixmap is handed to the button; a pixmap
        // should not be used while it is still being painted on.
        QPainter p(&dot);
        // The white square covers pixels 8 to 11 both ways: the centre at 10 is inside it, while
        // (2, 2) stays transparent and lets the up picture through.
        p.fillRect(8, 8, 4, 4, Qt::white);
    }
    rec.setOnImage(dot);
    EXPECT_EQ(centre(rec), QColor(Qt::red));
    rec.setRecording(true);
    EXPECT_EQ(centre(rec), QColor(Qt::white)) << "the on picture over the up one";
    EXPECT_EQ(rec.grab().toImage().pixelColor(2, 2), QColor(Qt::red));
    // Recording is still on, yet the down picture shows without the dot over it.
    mouse(&rec, QEvent::MouseButtonPress, Qt::LeftButton, {5, 5});
    EXPECT_EQ(centre(rec), QColor(Qt::blue)) << "not while pressed";
}
