/*
 * Drives a real TLyricBox with short hand-built lyric lists and checks what it paints, how it
 * breaks lines and how it reads their bytes. A list goes in through SetLyrics, then setTickCount
 * moves the song along, and the tests look at the layout, the painted rectangles or the pixels of
 * a grab. The fixture starts from a shown box holding three lines, while the plain tests at the
 * end build their own box and never show it.
 */
#include "app/controls/lyric_box.h"
#include "app/tests/gui_test_support.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace lyrovia;
using namespace lyrovia::gui;
using namespace lyrovia::gui::testing;

namespace {

// Owns a lyric chain. AppendLyric gets the previous node as its tail, so only the first node has
// to be kept for the destructor to free the chain. With no nodes, first stays null.
struct List {
    explicit List(const std::vector<std::pair<std::uint32_t, std::string>>& nodes) {
        song::TlyricList* last = nullptr;
        for (const auto& [tick, text] : nodes) {
            last = song::AppendLyric(tick, text, last);
            if (!first) first = last;
        }
    }
    ~List() { song::FreeLyricList(first); }
    song::TlyricList* first = nullptr;
};

class LyricBoxTest : public ::testing::Test {
protected:
    // Paints are counted exactly later on, so the box must be exposed and its pending paints done
    // before a test attaches a counter.
    void SetUp() override {
        box.resize(480, 160);
        box.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
        box.SetLyrics(twinkle.first, false);
        QApplication::processEvents();
        ASSERT_EQ(box.layout().lines().size(), 3u);
    }
    List twinkle{{{480, "Twin"},
                  {520, "kle "},
                  {560, "twin"},
                  {600, "kle"},
                  {700, "/"},
                  {960, "Lit"},
                  {1000, "tle "},
                  {1040, "star"},
                  {1100, "/"},
                  {1400, "How I wonder"}}};
    TLyricBox box;
};

}  // namespace

TEST_F(LyricBoxTest, RepaintsOnlyWhatTheTickChanges) {
    // No event loop runs between a call and its count, so the box has to paint before setTickCount
    // returns.
    PaintCounter paints(&box);
    box.setTickCount(100);  // before the first line: nothing sung yet
    EXPECT_EQ(paints.count, 0);

    box.setTickCount(480);
    EXPECT_EQ(paints.count, 1);
    EXPECT_EQ(paints.lastRect, box.topLineRect()) << "a new syllable repaints the top line only";
    box.setTickCount(480);
    box.setTickCount(500);
    EXPECT_EQ(paints.count, 1) << "same syllable: no paint";

    // Jumping over "kle " at 520 still costs a single paint.
    box.setTickCount(560);
    EXPECT_EQ(paints.count, 2);
    EXPECT_EQ(paints.lastRect, box.topLineRect());

    box.setTickCount(960);
    EXPECT_EQ(paints.count, 3);
    EXPECT_EQ(paints.lastRect, box.rect()) << "a new line scrolls: everything repaints";
    EXPECT_EQ(box.layout().currentLine(), 1);
    EXPECT_EQ(box.tickCount(), 960);

    box.ResetPosition();
    EXPECT_EQ(paints.count, 4);
    EXPECT_EQ(box.layout().currentLine(), 0);
}

TEST_F(LyricBoxTest, TheSungSyllableIsRedAndOnlyInTheTopLine) {
    const QColor red(255, 0, 0);
    EXPECT_EQ(countPixels(box.grab().toImage(), red, 40), 0);
    box.setTickCount(560);  // "twin"
    const QImage sung = box.grab().toImage();
    const QRect top = box.topLineRect();
    const int inTop = countPixels(sung, red, 40, top);
    EXPECT_GT(inTop, 10);
    EXPECT_EQ(countPixels(sung, red, 40), inTop);
    // The red part sits where "twin" is: right of the line's start, left of its end.
    const QFontMetrics fm(box.font());
    const int lineX = song::lyricLineX(box.width(), fm.horizontalAdvance("Twinkle twinkle"));
    // At tick 560 "Twinkle " has already been sung, so the strip left of "twin" must hold no red.
    // The strip stops one pixel short of that syllable.
    const int before = fm.horizontalAdvance("Twinkle ");
    EXPECT_EQ(countPixels(sung, red, 40, QRect(0, top.top(), lineX + before - 1, top.height())), 0);
}

TEST_F(LyricBoxTest, MouseRightReleaseIsReportedAndLeftDoubleClickSwallowed) {
    QSignalSpy right(&box, &TLyricBox::OnRButtonClick);
    mouse(&box, QEvent::MouseButtonPress, Qt::RightButton, {30, 40});
    mouse(&box, QEvent::MouseButtonRelease, Qt::RightButton, {30, 40}, Qt::NoButton, Qt::ShiftModifier);
    ASSERT_EQ(right.count(), 1);
    EXPECT_EQ(right[0][0].value<Qt::MouseButton>(), Qt::RightButton);
    EXPECT_EQ(right[0][1].value<Qt::KeyboardModifiers>(), Qt::ShiftModifier);
    EXPECT_EQ(right[0][2].toInt(), 30);
    EXPECT_EQ(right[0][3].toInt(), 40);

    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(10, 10), QPointF(10, 10), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
    // Qt builds events accepted; clearing the flag first makes the acceptance checked below the
    // box's own doing.
    dbl.ignore();
    QApplication::sendEvent(&box, &dbl);
    EXPECT_TRUE(dbl.isAccepted()) << "a left double click must not travel on to the window";
}

TEST_F(LyricBoxTest, MessagesAndNoLyrics) {
    box.ShowLoadingMessage();
    ASSERT_EQ(box.layout().lines().size(), 2u);
    EXPECT_EQ(box.layout().lines()[0].text, "Loading Lyrics");
    PaintCounter paints(&box);
    // A message has no syllables to follow, so the tick is not even stored.
    box.setTickCount(960);
    EXPECT_EQ(paints.count, 0);
    EXPECT_EQ(box.tickCount(), 0);

    box.SetLyrics(nullptr, false);
    ASSERT_EQ(box.layout().lines().size(), 2u);
    EXPECT_EQ(box.layout().lines()[1].text, "For this Song");
}

TEST(LyricBox, SyllableWiderThanThePanelShrinksTheFontForGood) {
    TLyricBox box;
    box.resize(200, 120);
    QFont f = box.font();
    f.setPointSize(24);
    box.setFont(f);
    List wide({{0, "Supercalifragilistic"}, {10, "/"}, {20, "ok"}});
    box.SetLyrics(wide.first, false);
    const int shrunk = box.font().pointSize();
    EXPECT_LT(shrunk, 24);
    // The font shrinks in steps of two points until the syllable fits the width less 12, here 188
    // pixels.
    EXPECT_EQ((24 - shrunk) % 2, 0);
    EXPECT_LE(QFontMetrics(box.font()).horizontalAdvance("Supercalifragilistic"), 200 - 12);
    // Setting the same list again neither restores 24 points nor shrinks further.
    box.SetLyrics(wide.first, false);
    EXPECT_EQ(box.font().pointSize(), shrunk);
}

TEST(LyricBox, TextIsUtf8WhenValidElseWindows1252) {
    TLyricBox box;
    box.resize(400, 100);
    // In UTF-8 the byte E9 must be followed by continuation bytes; a space follows here, so the
    // line is read as Windows-1252.
    List latin1({{0, "Caf\xE9 "}, {10, "cr\xE8me"}});
    box.SetLyrics(latin1.first, false);
    EXPECT_EQ(box.displayText(box.layout().lines()[0].text), QString::fromUtf8("Café crème"));
    // A UTF-8 character split across two syllables still reads as UTF-8.
    List split({{0, "Caf\xC3"}, {10, "\xA9 ol\xC3\xA9"}});
    // C3 alone is not valid UTF-8, so the encoding has to be judged on the joined line, not on
    // each syllable.
    box.SetLyrics(split.first, false);
    EXPECT_EQ(box.displayText(box.layout().lines()[0].text), QString::fromUtf8("Café olé"));
}
