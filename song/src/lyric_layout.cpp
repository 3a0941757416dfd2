#include "song/lyric_layout.h"

#include <algorithm>

namespace lyrovia::song {

namespace {

const char* const kNoLyrics = "No Lyrics Available";
const char* const kForThisSong = "For this Song";
const char* const kLoading = "Loading Lyrics";
const char* const kFromMidiFile = "from the MIDI file...";

// NULs come from fixed-size text fields in some files; they would shift every later syllable's offset.
std::string withoutNuls(const std::string& text) {
    std::string out = text;
    std::erase(out, '\0');
    return out;
}

// A song whose lyrics mark their lines (a "/" closing a syllable or standing alone, a CR closing a line's
// last syllable) is broken where its marks say; only a song without marks is broken after punctuation
// as well.
bool marksItsLines(const TlyricList* first) {
    for (const TlyricList* n = first; n; n = n->next) {
        const std::size_t end = n->text.find_last_not_of(" \t");
        if (end != std::string::npos && (n->text[end] == '/' || n->text[end] == '\r')) return true;
    }
    return false;
}

// Position of the last character of text other than trailing blanks, if it ends a line.
std::optional<std::size_t> lineBreakAt(const std::string& text, bool marked) {
    std::size_t end = text.find_last_not_of(" \t");
    if (end == std::string::npos) return std::nullopt;
    char c = text[end];
    if (c == '/' || (!marked && (c == ',' || c == '.' || c == ';'))) return end;
    return std::nullopt;
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// A syllable goes on the word before it unless a blank stands between them.
bool continuesWord(const std::string& lineSoFar, const std::string& syllable) {
    return !lineSoFar.empty() && !isBlank(lineSoFar.back()) && !syllable.empty() &&
           !isBlank(syllable.front());
}

void record(TlyricLine& w, const std::string& lineSoFar, const TlyricList* node) {
    auto tick = static_cast<std::int32_t>(node->startTick);
    if (lineSoFar.empty()) {
        w.startTick = tick;
        w.count = 0;
    }
    w.lastTick = tick;
    w.ticks[w.count] = tick;
    w.offsets[w.count] = static_cast<std::uint8_t>(lineSoFar.size());
    ++w.count;
}

}  // namespace

BuiltLines buildDisplayLines(const TlyricList* first, int panelWidth, int fontSize,
                             const TextWidthFunction& width) {
    const int room = panelWidth - kLyricHorizontalMargin;
    const bool marked = marksItsLines(first);
    int size = fontSize;
    for (;;) {
        BuiltLines out;
        out.fontSize = size;
        TlyricLine w;
        std::string d, o;
        // Where the word being laid out began on the line: its first node, the node before that, and the
        // line's text length and syllable count then. No word is open at the start of a line.
        struct WordStart {
            const TlyricList* node;
            const TlyricList* previous;
            std::size_t offset;
            std::uint8_t count;
        };
        std::optional<WordStart> word;
        auto endLine = [&] {
            if (!d.empty()) out.lines.push_back(DisplayLine{d, w});
            d.clear();
            word.reset();
        };

        bool restart = false;
        const TlyricList* p = nullptr;
        const TlyricList* n = first;
        while (n) {
            if (n->text.empty()) {
                p = n;
                n = n->next;
                continue;
            }
            const std::string t = d;
            d = t + withoutNuls(n->text);

            bool forceFit = false;
            if (!o.empty() && d == o && n != p) {
                // This syllable alone is wider than the panel.
                if (size - 2 >= kMinLyricFontSize) {
                    size -= 2;
                    restart = true;
                    break;
                }
                forceFit = true;
            }
            o.clear();

            const bool full = !t.empty() && (w.count >= kMaxLineSyllables || t.size() > kMaxSyllableOffset);
            bool again = false;
            if (!full && !d.empty() && d.back() == '\r') {
                d.pop_back();
                record(w, t, n);
                endLine();
            } else if (auto at = lineBreakAt(t, marked)) {
                std::string kept = t;
                if (kept[*at] == '/') kept.erase(*at, 1);
                d = kept;
                endLine();
                again = true;
            } else if (full) {
                d = t;
                endLine();
                again = true;
            } else if (!forceFit && !d.empty() && width(d, size) > room) {
                // (An empty line cannot overflow: a syllable of NULs in a panel narrower than the margins
                // would otherwise be pushed to the next line for ever.)
                if (word && word->offset > 0 && continuesWord(t, n->text)) {
                    // Lines break between words: the whole word goes to the next line. Only a word that
                    // begins its line, and so is wider than the panel alone, is broken between syllables.
                    d = t.substr(0, word->offset);
                    w.count = word->count;
                    w.lastTick = w.ticks[w.count - 1];
                    n = word->node;
                    p = word->previous;
                } else {
                    o = d;
                    d = t;
                }
                endLine();
                again = true;
            } else {
                if (!word || !continuesWord(t, n->text)) word = WordStart{n, p, t.size(), w.count};
                record(w, t, n);
            }
            if (!again) {
                p = n;
                n = n->next;
            }
        }
        if (restart) continue;
        // A line mark is taken out of the text when the next syllable arrives; the list's last one has
        // no next syllable, so take it out here, or the final line would show it.
        if (auto at = lineBreakAt(d, marked); at && d[*at] == '/') d.erase(*at, 1);
        endLine();
        return out;
    }
}

LyricLayout::LyricLayout() { lines_.push_back(DisplayLine{kNoLyrics, std::nullopt}); }

int LyricLayout::setLyrics(const TlyricList* list, bool quiet, int panelWidth, int fontSize,
                           const TextWidthFunction& width) {
    lines_.clear();
    list_ = list;
    currentLine_ = 0;
    currentSyllable_ = -1;
    tickCount_ = 0;
    if (!list) {
        lines_.push_back(DisplayLine{kNoLyrics, std::nullopt});
        if (!quiet) lines_.push_back(DisplayLine{kForThisSong, std::nullopt});
        return fontSize;
    }
    BuiltLines built = buildDisplayLines(list, panelWidth, fontSize, width);
    lines_ = std::move(built.lines);
    return built.fontSize;
}

void LyricLayout::showLoadingMessage() {
    lines_.clear();
    lines_.push_back(DisplayLine{kLoading, std::nullopt});
    lines_.push_back(DisplayLine{kFromMidiFile, std::nullopt});
    list_ = nullptr;
    currentLine_ = 0;
    currentSyllable_ = -1;
    tickCount_ = 0;
}

void LyricLayout::resetPosition() {
    currentLine_ = 0;
    currentSyllable_ = -1;
}

Repaint LyricLayout::setTickCount(std::int32_t tick) {
    if (!list_) {
        tickCount_ = 0;
        currentLine_ = 0;
        currentSyllable_ = -1;
        return Repaint::None;
    }
    if (tick == tickCount_) return Repaint::None;
    tickCount_ = tick;

    int line = currentLine_;
    for (int i = 0; i < static_cast<int>(lines_.size()); ++i)
        if (lines_[i].line && lines_[i].line->startTick <= tick) line = i;
    int syllable = currentSyllable_;
    if (line < static_cast<int>(lines_.size()) && lines_[line].line) {
        const TlyricLine& l = *lines_[line].line;
        for (int s = 0; s < l.count; ++s)
            if (l.ticks[s] <= tick) syllable = s;
    }
    if (line == currentLine_ && syllable == currentSyllable_) return Repaint::None;
    Repaint kind = line == currentLine_ ? Repaint::Partial : Repaint::Full;
    currentLine_ = line;
    currentSyllable_ = syllable;
    return kind;
}

std::optional<LyricLayout::Highlight> LyricLayout::highlight() const {
    if (currentSyllable_ < 0 || currentLine_ >= static_cast<int>(lines_.size())) return std::nullopt;
    const DisplayLine& top = lines_[currentLine_];
    if (!top.line || currentSyllable_ >= top.line->count) return std::nullopt;
    const TlyricLine& l = *top.line;
    std::size_t begin = std::min<std::size_t>(l.offsets[currentSyllable_], top.text.size());
    std::size_t end = currentSyllable_ + 1 < l.count ? l.offsets[currentSyllable_ + 1] : top.text.size();
    end = std::min(end, top.text.size());
    if (end <= begin) return std::nullopt;
    return Highlight{begin, end};
}

LyricRows lyricRows(int panelHeight, int lineHeight) {
    if (lineHeight <= 0) return {};
    int visible = std::max(0, (panelHeight - 8) / lineHeight);
    return {visible, (panelHeight - visible * lineHeight) / 2};
}

int lyricLineX(int panelWidth, int lineWidth) {
    return (panelWidth - kLyricHorizontalMargin - lineWidth) / 2 + kLyricLeftInset;
}

}  // namespace lyrovia::song
