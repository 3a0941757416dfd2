/*
 * Checks how a linked list of timed syllables is cut into display lines, and how a song position
 * selects the line and syllable to paint. The line tests pass a list to buildDisplayLines with a
 * panel width, a font size and a simple text measure, then compare texts, ticks and byte offsets.
 * The LyricAdvance tests give such lists to a LyricLayout, move it with setTickCount and look at
 * the repaint it asks for and the range it highlights. Expected breaks follow from one sum: the
 * panel width less 12 pixels, divided by the font size, is the number of bytes that fit.
 */
#include "song/lyric_layout.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

using namespace lyrovia::song;

namespace {

// Owns a lyric list built from (tick, text) pairs.
struct List {
    // AppendLyric gets the previous node, null for the first, and its result becomes the next
    // predecessor. Only the head is kept, as the rest is reached through it.
    explicit List(const std::vector<std::pair<std::uint32_t, std::string>>& nodes) {
        TlyricList* last = nullptr;
        for (const auto& [tick, text] : nodes) {
            last = AppendLyric(tick, text, last);
            if (!first) first = last;
        }
    }
    ~List() { FreeLyricList(first); }
    TlyricList* first = nullptr;
};

// Every byte is fontSize pixels wide: simple to reason about, and shrinking the font narrows the text.
int monospace(std::string_view text, int fontSize) { return static_cast<int>(text.size()) * fontSize; }

// Wide enough to keep width out of a test: (10000 - 12) / 16 leaves room for 624 bytes.
constexpr int kWide = 10000;

std::vector<std::string> texts(const std::vector<DisplayLine>& lines) {
    std::vector<std::string> out;
    for (const auto& l : lines)
        out.push_back(l.text);
    return out;
}

}  // namespace

TEST(LyricLines, SlashNodesEndLinesAndLeadingSlashMakesNoLine) {
    List list({{480, "/"}, {480, "Twin"}, {520, "kle"}, {960, "/"}, {960, "Little"}});
    BuiltLines built = buildDisplayLines(list.first, kWide, 16, monospace);
    ASSERT_EQ(texts(built.lines), (std::vector<std::string>{"Twinkle", "Little"}));
    const TlyricLine& one = *built.lines[0].line;
    // The closing "/" counts as a third syllable although it adds no text. Its offset, 7, is the
    // length of "Twinkle", and its tick, 960, is also where the next line starts.
    ASSERT_EQ(one.count, 3);
    EXPECT_EQ(one.startTick, 480);
    EXPECT_EQ((std::vector<int>{one.ticks[0], one.ticks[1], one.ticks[2]}),
              (std::vector<int>{480, 520, 960}));
    EXPECT_EQ((std::vector<int>{one.offsets[0], one.offsets[1], one.offsets[2]}),
              (std::vector<int>{0, 4, 7}));
    EXPECT_EQ(built.lines[1].line->startTick, 960);
    EXPECT_EQ(built.lines[1].line->count, 1);
    EXPECT_EQ(built.fontSize, 16);
}

TEST(LyricLines, BreakRulesTable) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::uint32_t, std::string>> nodes;
        int panelWidth;
        std::vector<std::string> expected;
    };
    // The punctuation cases hold no slash or carriage return, because a mark anywhere turns
    // breaking at punctuation off. Strings with a NUL are given their length, or they would stop
    // at it. In the last case no blank separates the syllables, so they form one word of 8 bytes,
    // 128 pixels; being wider than the room, it may be cut between syllables.
    const std::vector<Case> cases = {
        {"carriage return ends the line after the syllable",
         {{100, "Hello "}, {200, "world\r"}, {300, "Bye"}},
         kWide,
         {"Hello world", "Bye"}},
        {"comma ends the line after it", {{100, "Yes, "}, {200, "no"}}, kWide, {"Yes, ", "no"}},
        {"full stop and semicolon too", {{1, "a."}, {2, "b;"}, {3, "c"}}, kWide, {"a.", "b;", "c"}},
        {"a line mark at the very end is not shown", {{1, "star"}, {2, "/"}}, kWide, {"star"}},
        {"a list of one line mark shows nothing", {{1, "/"}}, kWide, {}},
        {"empty nodes are stepped over", {{1, "a"}, {2, ""}, {3, "b"}}, kWide, {"ab"}},
        {"NULs never reach the text", {{1, std::string("a\0", 2)}, {2, "b"}}, kWide, {"ab"}},
        {"a syllable of NULs alone in a panel narrower than the margins",
         {{1, std::string("\0", 1)}, {2, "a"}},
         5,
         {"a"}},
        // room = 112 - 12 = 100 pixels = 6 bytes at 16 points
        {"a syllable that does not fit starts the next line",
         {{1, "abc"}, {2, "def"}, {3, "gh"}},
         112,
         {"abcdef", "gh"}},
    };
    for (const auto& c : cases) {
        List list(c.nodes);
        EXPECT_EQ(texts(buildDisplayLines(list.first, c.panelWidth, 16, monospace).lines), c.expected)
            << c.name;
    }
}

// A song that marks its lines is broken at its marks (and where a line is too wide), no longer after
// punctuation; a song without marks is.
TEST(LyricLines, MarkedSongsBreakAtTheirMarksOnly) {
    // One mark is enough to switch the rule for the whole song: in the second case only "no\r" is
    // marked, yet "Bye; " after it does not end a line.
    const struct {
        const char* name;
        std::vector<std::pair<std::uint32_t, std::string>> nodes;
        std::vector<std::string> expected;
    } cases[] = {
        {"line marks",
         {{1, "/"},
          {1, "Hal"},
          {2, "le"},
          {3, "jah, "},
          {4, "Hal"},
          {5, "le"},
          {6, "jah."},
          {7, "/"},
          {7, "Durch "},
          {8, "die"}},
         {"Hallejah, Hallejah.", "Durch die"}},
        {"closing carriage returns",
         {{1, "Yes, "}, {2, "no\r"}, {3, "Bye; "}, {4, "now"}},
         {"Yes, no", "Bye; now"}},
        {"lines closed by a slash, as read from an MP3 file",
         {{1, "Hello, world/"}, {2, "Bye. Bye/"}},
         {"Hello, world", "Bye. Bye"}},
        {"no marks", {{1, "Yes, "}, {2, "no"}}, {"Yes, ", "no"}},
    };
    for (const auto& c : cases) {
        List list(c.nodes);
        EXPECT_EQ(texts(buildDisplayLines(list.first, kWide, 16, monospace).lines), c.expected) << c.name;
    }
}

// Lines break between words; a word is broken between its syllables only when it is wider than the panel
// on a line of its own.
TEST(LyricLines, LinesBreakBetweenWords) {
    // room = 204 - 12 = 192 pixels = 12 bytes at 16 points
    List twinkle(
        {{1, "Twin"}, {2, "kle"}, {3, " twin"}, {4, "kle"}, {5, " all"}, {6, " the"}, {7, " night"}});
    auto lines = buildDisplayLines(twinkle.first, 204, 16, monospace).lines;
    // " twin" alone would fill the first line exactly, 7 + 5 = 12 bytes, but "kle" would not fit
    // after it, so the whole word moves down. " twinkle all" is again exactly 12 bytes, which
    // still fits.
    ASSERT_EQ(texts(lines), (std::vector<std::string>{"Twinkle", " twinkle all", " the night"}));
    EXPECT_EQ(lines[0].line->count, 2);
    // The last tick is that of "kle", not that of the word moved to the next line.
    EXPECT_EQ(lines[0].line->lastTick, 2);
    const TlyricLine& two = *lines[1].line;
    ASSERT_EQ(two.count, 3);
    EXPECT_EQ(two.startTick, 3);
    EXPECT_EQ((std::vector<int>{two.ticks[0], two.ticks[1], two.ticks[2]}), (std::vector<int>{3, 4, 5}));
    // The leading blank stays in the text and is counted: " twin" takes 5 bytes and "kle" 3, so "
    // all" starts at 8.
    EXPECT_EQ((std::vector<int>{two.offsets[0], two.offsets[1], two.offsets[2]}),
              (std::vector<int>{0, 5, 8}));

    // Blanks after a syllable end its word too; a word too wide alone is broken at its syllables.
    // room = 112 - 12 = 100 pixels = 6 bytes
    List wide({{1, "a "}, {2, "ex"}, {3, "tra"}, {4, "or"}, {5, "di"}, {6, "nary"}});
    // The long word has 13 bytes and gets a fresh line first, though "ex" would still fit after "a
    // ". Then "extra" is 5 bytes and "or" would make 7, so it breaks there; "ordi" is 4 and "nary"
    // would make 8.
    EXPECT_EQ(texts(buildDisplayLines(wide.first, 112, 16, monospace).lines),
              (std::vector<std::string>{"a ", "extra", "ordi", "nary"}));
}

TEST(LyricLines, OffsetsFollowTheLineTextAfterACarriageReturn) {
    List list({{100, "Hello "}, {200, "world\r"}, {300, "Bye"}});
    auto lines = buildDisplayLines(list.first, kWide, 16, monospace).lines;
    const TlyricLine& one = *lines[0].line;
    // Unlike a "/" node, a carriage return inside a syllable adds no entry of its own.
    ASSERT_EQ(one.count, 2);
    EXPECT_EQ(one.ticks[1], 200);
    EXPECT_EQ(one.offsets[1], 6);
    EXPECT_EQ(one.lastTick, 200);
}

TEST(LyricLines, TooWideSyllableShrinksTheFontTwoPointsAtATime) {
    // 8 bytes: 128 px at 16 points, 112 at 14, 96 at 12. Room is 100.
    List list({{1, "ab"}, {2, "abcdefgh"}, {3, "x"}});
    // One font size serves all the lines. At 12 points 8 bytes fit, so "abcdefgh" fills its line
    // and neither neighbour can join it.
    BuiltLines built = buildDisplayLines(list.first, 112, 16, monospace);
    EXPECT_EQ(built.fontSize, 12);
    EXPECT_EQ(texts(built.lines), (std::vector<std::string>{"ab", "abcdefgh", "x"}));
}

TEST(LyricLines, SyllableTooWideEvenAtTheSmallestFontEndsWithoutHanging) {
    List list({{1, std::string(500, 'w')}, {2, "next"}});
    BuiltLines built = buildDisplayLines(list.first, 112, 16, monospace);
    // Shrinking stops at the smallest size, and the syllable is then accepted uncut on a line of
    // its own, wider than the panel.
    EXPECT_EQ(built.fontSize, kMinLyricFontSize);
    ASSERT_EQ(built.lines.size(), 2u);
    EXPECT_EQ(built.lines[0].text.size(), 500u);
    EXPECT_EQ(built.lines[1].text, "next");
}

TEST(LyricLines, LinesNeverRecordMoreThanThirtySyllablesOrAnOffsetPast255) {
    std::vector<std::pair<std::uint32_t, std::string>> many;
    for (std::uint32_t i = 0; i < 65; ++i)
        many.push_back({i * 10, "la"});
    List list(many);
    // All 130 bytes would fit the width, so only the syllable limit cuts here: 30, 30 and 5. The
    // second line starts with syllable 30, at tick 30 * 10 = 300.
    auto lines = buildDisplayLines(list.first, kWide, 16, monospace).lines;
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].line->count, 30);
    EXPECT_EQ(lines[1].line->startTick, 300);
    EXPECT_EQ(lines[2].line->count, 5);
    for (const auto& l : lines)
        EXPECT_EQ(l.text.size(), l.line->count * 2u);

    List longOnes({{1, std::string(200, 'a')}, {2, std::string(100, 'b')}, {3, "c"}});
    // The limit is on where a syllable starts, not on the length of the line: "b" starts at 200
    // and runs to 300, while "c" would start at 300 and so opens a new line.
    auto split = buildDisplayLines(longOnes.first, kWide * 10, 16, monospace).lines;
    ASSERT_EQ(split.size(), 2u);
    EXPECT_EQ(split[0].line->offsets[1], 200);
    EXPECT_EQ(split[1].text, "c");
}

class LyricAdvance : public ::testing::Test {
protected:
    void SetUp() override {
        layout.setLyrics(list.first, false, kWide, 16, monospace);
        ASSERT_EQ(layout.lines().size(), 2u);
    }
    // Declared before layout, so the nodes are built first and freed only after the layout is
    // gone.
    List list{{{480, "/"}, {480, "Twin"}, {520, "kle"}, {960, "/"}, {960, "Little"}}};
    LyricLayout layout;
};

TEST_F(LyricAdvance, RepaintsOnlyWhenLineOrSyllableChanges) {
    EXPECT_EQ(layout.setTickCount(100), Repaint::None);  // before the first line: nothing sung
    EXPECT_EQ(layout.currentLine(), 0);
    EXPECT_EQ(layout.currentSyllable(), -1);
    EXPECT_EQ(layout.setTickCount(480), Repaint::Partial);
    EXPECT_EQ(layout.setTickCount(480), Repaint::None);
    EXPECT_EQ(layout.setTickCount(500), Repaint::None);  // still 'Twin'
    EXPECT_EQ(layout.setTickCount(520), Repaint::Partial);
    EXPECT_EQ(layout.currentSyllable(), 1);
    // The first line's closing "/" and "Little" share tick 960. The new line wins, so the repaint
    // is full and not just a move to syllable 2.
    EXPECT_EQ(layout.setTickCount(960), Repaint::Full);
    EXPECT_EQ(layout.currentLine(), 1);
    EXPECT_EQ(layout.currentSyllable(), 0);
    EXPECT_EQ(layout.tickCount(), 960);
}

TEST_F(LyricAdvance, HighlightCoversTheSungSyllableOnly) {
    layout.setTickCount(520);
    auto h = layout.highlight();
    ASSERT_TRUE(h);
    // begin and end are byte positions in the line's text, with end one past the last byte.
    EXPECT_EQ(layout.lines()[0].text.substr(h->begin, h->end - h->begin), "kle");

    List slashLate({{480, "Twin"}, {520, "kle"}, {700, "/"}, {960, "Little"}});
    layout.setLyrics(slashLate.first, false, kWide, 16, monospace);
    layout.setTickCount(700);  // the "/" node: nothing to paint red
    // The "/" comes well before "Little" here, so from 700 to 960 the position rests on it, still
    // in the first line. It covers no text, hence no highlight.
    EXPECT_EQ(layout.currentSyllable(), 2);
    EXPECT_FALSE(layout.highlight());

    List hello({{100, "Hello "}, {200, "world\r"}, {300, "Bye"}});
    layout.setLyrics(hello.first, false, kWide, 16, monospace);
    // Tick 250 lies between syllables, so the last one started, "world", stays lit; its carriage
    // return is not part of the range.
    layout.setTickCount(250);
    h = layout.highlight();
    ASSERT_TRUE(h);
    EXPECT_EQ(layout.lines()[0].text.substr(h->begin, h->end - h->begin), "world");
}

TEST_F(LyricAdvance, ResetAndMessagesForgetThePosition) {
    layout.setTickCount(960);
    layout.resetPosition();
    EXPECT_EQ(layout.currentLine(), 0);
    EXPECT_EQ(layout.currentSyllable(), -1);

    layout.showLoadingMessage();
    EXPECT_EQ(texts(layout.lines()), (std::vector<std::string>{"Loading Lyrics", "from the MIDI file..."}));
    EXPECT_FALSE(layout.hasList());
    // With no list loaded a new tick is not even remembered, so tickCount stays 0.
    EXPECT_EQ(layout.setTickCount(960), Repaint::None);
    EXPECT_EQ(layout.tickCount(), 0);

    layout.setLyrics(nullptr, false, kWide, 16, monospace);
    EXPECT_EQ(texts(layout.lines()), (std::vector<std::string>{"No Lyrics Available", "For this Song"}));
    // The flag picks the shorter message, which a new layout also shows before any setLyrics.
    layout.setLyrics(nullptr, true, kWide, 16, monospace);
    EXPECT_EQ(texts(layout.lines()), (std::vector<std::string>{"No Lyrics Available"}));
    EXPECT_EQ(texts(LyricLayout().lines()), (std::vector<std::string>{"No Lyrics Available"}));
}

TEST(LyricGeometry, RowsAndCentring) {
    // Four rows of 18 take 72 of the 81 pixels; half of the 9 left over, rounded down, gives the
    // top margin of 4.
    EXPECT_EQ(lyricRows(81, 18).visible, 4);
    EXPECT_EQ(lyricRows(81, 18).top, 4);
    EXPECT_EQ(lyricRows(5, 18).visible, 0);
    // A row height of 0 must give no rows rather than a division by zero.
    EXPECT_EQ(lyricRows(100, 0).visible, 0);
    EXPECT_EQ(lyricLineX(112, 40), 35);    // (112 - 12 - 40) / 2 + 5
    EXPECT_EQ(lyricLineX(112, 130), -10);  // wider than the panel: truncates toward zero
}
