/*
 * Drives the faders and the small push button through setters and synthetic mouse events, then
 * reads back position, tooltip, signal count and rendered pixels. The faders share a base type
 * that keeps a position between a low and a high limit, and the largest value puts the thumb at
 * the top. Setup order matters, because the first call that sets the low limit behaves differently
 * from later ones. Many expected numbers depend on the widget's height and on halves rounding to
 * the even integer, so a change to either shifts them.
 */
#include "app/controls/faders.h"
#include "app/controls/own_button.h"
#include "app/controls/skin.h"
#include "app/tests/gui_test_support.h"

#include <QHelpEvent>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace lyrovia::gui;
using namespace lyrovia::gui::testing;

namespace {

// Returns the base type so that one table can hold different kinds of fader. The low limit goes in
// first, as that first call leaves the position alone.
template <typename Fader> std::unique_ptr<TFader> fader(int lo, int hi) {
    auto f = std::make_unique<Fader>();
    f->setLoLimit(lo);
    f->setHiLimit(hi);
    return f;
}

}  // namespace

// The expected hints fit a scale of 99 below the top: 89 of 90 gives 89 * 99 / 90 = 97.9, shown as
// 98, where a plain percentage would show 99. The top itself reads 100. The echo fader adds 50, so
// 497 of 500 gives 98.4, and 98 + 50 = 148.
TEST(Faders, HintShowsThePercentOfTheRange) {
    struct Case {
        const char* name;
        std::function<std::unique_ptr<TFader>()> make;
        int pos;
        QString hint;
    };
    const Case cases[] = {
        {"wave out at half", [] { return fader<TRecSlider>(0, 90); }, 45, "50 %"},  // 49.5 to the even 50
        {"wave out at the top", [] { return fader<TRecSlider>(0, 90); }, 90, "100 %"},
        {"wave out just below", [] { return fader<TRecSlider>(0, 90); }, 89, "98 %"},
        {"plain fader at the top", [] { return fader<TVSlider>(0, 63); }, 63, "100 %"},
        {"echo at its minimum", [] { return fader<TEchoTrackbar>(0, 500); }, 0, "50 %"},
        {"echo at the top", [] { return fader<TEchoTrackbar>(0, 500); }, 500, "150 %"},
        {"echo near the top", [] { return fader<TEchoTrackbar>(0, 500); }, 497, "148 %"},
    };
    for (const auto& c : cases) {
        auto f = c.make();
        QSignalSpy changes(f.get(), &TFader::OnChange);
        f->setCurrentPos(c.pos);
        EXPECT_EQ(f->toolTip(), c.hint) << c.name;
        EXPECT_EQ(changes.count(), 1) << c.name;
        // Setting the position it already has must stay silent, or a listener that writes the
        // value back could go round in circles.
        f->setCurrentPos(c.pos);
        EXPECT_EQ(changes.count(), 1) << c.name << ": no change, no event";
    }
}

TEST(Faders, LimitsMoveEachOtherAndClampThePosition) {
    TRecSlider f;
    QSignalSpy changes(&f, &TFader::OnChange);
    f.setLoLimit(40);  // the first LoLimit only stores the value
    EXPECT_EQ(f.currentPos(), 31);
    EXPECT_EQ(changes.count(), 0);
    // Repeating the same value is not a no-op here: this time the limit is enforced, and the
    // position rises from its initial 31 to 40 with one event.
    f.setLoLimit(40);
    EXPECT_EQ(f.currentPos(), 40);
    EXPECT_EQ(changes.count(), 1);
    f.setLoLimit(80);  // above HiLimit 63: HiLimit follows
    EXPECT_EQ(f.hiLimit(), 80);
    EXPECT_EQ(f.currentPos(), 80);
    f.setHiLimit(10);  // below LoLimit: LoLimit follows
    EXPECT_EQ(f.loLimit(), 10);
    EXPECT_EQ(f.currentPos(), 10);
    // Both limits are 10 by now, so the range holds a single value.
    f.setCurrentPos(500);
    EXPECT_EQ(f.currentPos(), 10);
}

TEST(Faders, MouseStepsDragsAndCentres) {
    auto f = fader<TRecSlider>(0, 63);  // 20 x 60, thumb 28: 32 pixels of travel
    f->setCurrentPos(63);
    EXPECT_EQ(f->thumbTop(), 0);

    // Right click on the thumb centres: (63 + 0) / 2 = 31.5, to the even 32.
    mouse(f.get(), QEvent::MouseButtonPress, Qt::RightButton, {10, 10});
    mouse(f.get(), QEvent::MouseButtonRelease, Qt::RightButton, {10, 10});
    EXPECT_EQ(f->currentPos(), 32);
    // A right release counts only over the thumb. At 32 the thumb covers roughly 16 to 44, so 59
    // misses it.
    mouse(f.get(), QEvent::MouseButtonRelease, Qt::RightButton, {10, 59});  // off the thumb
    EXPECT_EQ(f->currentPos(), 32);

    // A press below the thumb lowers the value step by step until the thumb's bottom reaches it.
    QSignalSpy changes(f.get(), &TFader::OnChange);
    mouse(f.get(), QEvent::MouseButtonPress, Qt::LeftButton, {10, 58});
    mouse(f.get(), QEvent::MouseButtonRelease, Qt::LeftButton, {10, 58});
    EXPECT_GE(f->thumbTop() + f->thumbHeight(), 58);
    EXPECT_GT(changes.count(), 1) << "one event per step";
    const int stepsDown = changes.count();
    // Ties the events to the value: n events must have lowered it by exactly n, so no step is
    // skipped or reported twice.
    EXPECT_EQ(f->currentPos(), 32 - stepsDown);

    // Drag: value = round((H + grab - y - T) * 63 / 32).
    f->setCurrentPos(0);
    const int grab = 5;
    mouse(f.get(), QEvent::MouseButtonPress, Qt::LeftButton, {10, f->thumbTop() + grab});
    // With H = 60, T = 28 and the thumb held 5 pixels below its top, y = 21 gives (60 + 5 - 21 -
    // 28) * 63 / 32 = 31.5.
    mouse(f.get(), QEvent::MouseMove, Qt::NoButton, {10, 21}, Qt::LeftButton);
    EXPECT_EQ(f->currentPos(), 32);  // 31.5
    // A pointer far above the widget still drags, and the value stops at the high limit.
    mouse(f.get(), QEvent::MouseMove, Qt::NoButton, {10, -100}, Qt::LeftButton);
    EXPECT_EQ(f->currentPos(), 63);
    mouse(f.get(), QEvent::MouseButtonRelease, Qt::LeftButton, {10, -100});
    mouse(f.get(), QEvent::MouseMove, Qt::NoButton, {10, 50});
    EXPECT_EQ(f->currentPos(), 63) << "no drag after the release";
}

TEST(Faders, TheHintStaysAwayWhileTheButtonIsHeldAndComesBackOnRelease) {
    auto f = fader<TRecSlider>(0, 90);
    f->setCurrentPos(45);
    f->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.get()));
    // What the pointer resting on the fader shows now.
    auto hint = [&] {
        // Sends the tooltip event straight to the widget, so the test does not depend on the real
        // pointer or on the hover delay.
        const QPoint at(10, 5);
        QHelpEvent e(QEvent::ToolTip, at, f->mapToGlobal(at));
        QApplication::sendEvent(f.get(), &e);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    EXPECT_EQ(hint(), "50 %");
    const QPoint thumb(10, f->thumbTop() + 2);
    mouse(f.get(), QEvent::MouseButtonPress, Qt::LeftButton, thumb);
    // Qt takes a tip down after a short delay, hence the wait instead of an immediate check.
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000)) << "the press hides it";
    mouse(f.get(), QEvent::MouseMove, Qt::NoButton, {10, 0}, Qt::LeftButton);
    EXPECT_EQ(hint(), "") << "not while the thumb is held";
    mouse(f.get(), QEvent::MouseButtonRelease, Qt::LeftButton, {10, 0});
    EXPECT_EQ(hint(), QString("%1 %").arg(f->hintPercent())) << "back after the release";
    EXPECT_GT(f->currentPos(), 45);
    // The tooltip is shared by the whole application and would otherwise outlast this test.
    QToolTip::hideText();
}

TEST(Faders, EchoGripLightsUpAboveTen) {
    auto echo = fader<TEchoTrackbar>(0, 500);
    echo->resize(20, 120);
    echo->setCurrentPos(0);
    EXPECT_EQ(countPixels(echo->grab().toImage(), lyrovia::gui::skin::colour::ledYellow, 12), 0);
    // 11 is the first whole value above the threshold.
    echo->setCurrentPos(11);
    EXPECT_GT(countPixels(echo->grab().toImage(), lyrovia::gui::skin::colour::ledYellow, 12), 0);
}

TEST(OwnButton, EveryLeftReleaseClicks) {
    TOwnButton b;
    QSignalSpy clicks(&b, &TOwnButton::OnClick);
    mouse(&b, QEvent::MouseButtonPress, Qt::LeftButton, {5, 5});
    EXPECT_TRUE(b.isPressed());
    mouse(&b, QEvent::MouseButtonRelease, Qt::LeftButton, {5, 5});
    // A second release without a press in between still clicks, so the count is two for one press.
    mouse(&b, QEvent::MouseButtonRelease, Qt::LeftButton, {5, 5});
    EXPECT_EQ(clicks.count(), 2);
    EXPECT_FALSE(b.isPressed());
}

TEST(Faders, TheRecordFadersPictureRidesOnTheThumb) {
    TRecSlider fader;
    fader.resize(20, 100);
    fader.setLoLimit(0);
    fader.setHiLimit(90);
    fader.setCurrentPos(45);
    QPixmap mark(4, 4);
    mark.fill(Qt::magenta);
    fader.setImage(mark);
    const int top = fader.thumbTop();
    // The mark is 4 x 4, so a pixel 2 across and 1 below the thumb's top lies inside it when the
    // picture starts at the thumb's corner.
    EXPECT_EQ(fader.grab().toImage().pixelColor(2, top + 1), QColor(Qt::magenta));
    fader.setCurrentPos(90);
    EXPECT_EQ(fader.grab().toImage().pixelColor(2, fader.thumbTop() + 1), QColor(Qt::magenta));
    EXPECT_NE(fader.grab().toImage().pixelColor(2, top + 1), QColor(Qt::magenta))
        << "it moved with the thumb";
}

TEST(OwnButton, TheGlyphSitsBitPosInFromTheEdgesAndMovesWhenPressed) {
    TOwnButton b;
    b.resize(20, 20);
    EXPECT_EQ(b.bitPosX(), 3);
    EXPECT_EQ(b.bitPosY(), 3);
    // The inset applies on both sides: 20 - 2 * 3 = 14. With insets 5 and 2 below, the box is 20 -
    // 10 = 10 wide and 20 - 4 = 16 high.
    EXPECT_EQ(b.glyphBox(), QRectF(3, 3, 14, 14));
    b.setBitPosX(5);
    b.setBitPosY(2);
    EXPECT_EQ(b.glyphBox(), QRectF(5, 2, 10, 16));
    mouse(&b, QEvent::MouseButtonPress, Qt::LeftButton, {5, 5});
    EXPECT_EQ(b.glyphBox(), QRectF(6, 3, 10, 16)) << "a pixel right and down while pressed";
}
