// The lyrics panel's line layout and advance logic, free of any toolkit: the panel widget measures text
// and paints, this file decides what the lines are, which one is on top and which syllable is sung.
//
// GUI thread only (it belongs to one panel). Nothing here blocks.
#pragma once

#include "song/lyrics.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lyrovia::song {

constexpr int kMaxLineSyllables = 30;
// Offsets are 8-bit, so a line never records a syllable that starts past this offset.
constexpr int kMaxSyllableOffset = 255;
// The font never shrinks below this, however wide a single syllable is.
constexpr int kMinLyricFontSize = 6;
// Pixels of the panel width kept free of text (5 on the left, the rest on the right).
constexpr int kLyricHorizontalMargin = 12;
constexpr int kLyricLeftInset = 5;

struct TlyricLine {
    std::uint8_t count = 0;
    std::int32_t startTick = 0;
    std::int32_t lastTick = 0;
    std::array<std::int32_t, kMaxLineSyllables> ticks{};
    std::array<std::uint8_t, kMaxLineSyllables> offsets{};
};

struct DisplayLine {
    std::string text;                // bytes as in the lyric list
    std::optional<TlyricLine> line;  // none for the panel's own messages
};

// Width in pixels of text (lyric bytes) in the panel's font at fontSize points.
using TextWidthFunction = std::function<int(std::string_view text, int fontSize)>;

struct BuiltLines {
    std::vector<DisplayLine> lines;
    int fontSize = 0;  // the size the lines were laid out at: smaller than asked when a syllable was too wide
};

// Breaks a lyric list into lines that fit panelWidth. A node "/" or a syllable ending in one of , . ; ends
// a line after it, a carriage return at a syllable's end ends the line there, and a syllable that does not
// fit starts the next line. Lines get at most kMaxLineSyllables syllables and none past
// kMaxSyllableOffset. When one syllable alone is too wide the font shrinks 2 points at a time (not below
// kMinLyricFontSize; at that size the syllable is left to overflow).
BuiltLines buildDisplayLines(const TlyricList* first, int panelWidth, int fontSize,
                             const TextWidthFunction& width);

enum class Repaint { None, Partial, Full };

// The panel's state: the lines, the top line and the sung syllable.
class LyricLayout {
public:
    LyricLayout();

    // Lays out list (none: the no-lyrics message, with "For this Song" unless quiet) and resets the
    // position. Returns the font size the lines need (fontSize unless a syllable was too wide).
    int setLyrics(const TlyricList* list, bool quiet, int panelWidth, int fontSize,
                  const TextWidthFunction& width);
    // The two-line loading message; forgets the list.
    void showLoadingMessage();
    // Back to the first line with nothing sung.
    void resetPosition();
    // Moves to the line and syllable of tick and says what the panel must repaint.
    Repaint setTickCount(std::int32_t tick);

    std::int32_t tickCount() const { return tickCount_; }
    int currentLine() const { return currentLine_; }
    int currentSyllable() const { return currentSyllable_; }
    bool hasList() const { return list_ != nullptr; }
    const TlyricList* list() const { return list_; }
    const std::vector<DisplayLine>& lines() const { return lines_; }

    // The byte range [begin, end) of the top line that is painted as sung, if any.
    struct Highlight {
        std::size_t begin = 0;
        std::size_t end = 0;
    };
    std::optional<Highlight> highlight() const;

private:
    const TlyricList* list_ = nullptr;
    std::vector<DisplayLine> lines_;
    std::int32_t tickCount_ = 0;
    int currentLine_ = 0;
    int currentSyllable_ = -1;
};

// Vertical placement of the lines in a panel of the given height with lines lineHeight pixels high.
struct LyricRows {
    int visible = 0;  // lines that fit
    int top = 0;      // y of the first line
};
LyricRows lyricRows(int panelHeight, int lineHeight);
// x of a line lineWidth pixels wide, centred in the panel (with the left inset already added).
int lyricLineX(int panelWidth, int lineWidth);

}  // namespace lyrovia::song
