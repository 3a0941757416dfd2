// Lyric text comes straight from song files: lay out any list of syllables at any panel width, advance
// through it and decode its lines, without crashing or hanging.
#include "song/lyric_layout.h"
#include "song/text_encoding.h"

#include <cstddef>
#include <cstdint>
#include <string>

using namespace lyrovia::song;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const int panelWidth = data[0] * 4;
    const int fontSize = 6 + data[1] % 40;
    // Syllables are separated by 0xFF; each starts with one byte of tick step.
    TlyricList* first = nullptr;
    TlyricList* last = nullptr;
    std::uint32_t tick = 0;
    std::string text;
    auto flush = [&] {
        if (!text.empty()) tick += static_cast<std::uint8_t>(text[0]);
        last = AppendLyric(tick, text.empty() ? text : text.substr(1), last);
        if (!first) first = last;
        text.clear();
    };
    for (std::size_t i = 2; i < size; ++i) {
        if (data[i] == 0xFF)
            flush();
        else
            text += static_cast<char>(data[i]);
    }
    flush();

    auto width = [](std::string_view s, int points) {
        // Proportional-ish: wide and narrow bytes, like a real font.
        int w = 0;
        for (unsigned char c : s)
            w += (c % 3 + 1) * points / 2;
        return w;
    };
    LyricLayout layout;
    layout.setLyrics(first, false, panelWidth, fontSize, width);
    for (std::uint32_t t = 0; t <= tick + 1; t += 1 + tick / 64) {
        layout.setTickCount(static_cast<std::int32_t>(t));
        if (auto h = layout.highlight()) {
            const std::string& line = layout.lines()[layout.currentLine()].text;
            if (h->end > line.size() || h->begin >= h->end) __builtin_trap();
        }
    }
    for (const auto& line : layout.lines()) {
        if (line.line && line.line->count > kMaxLineSyllables) __builtin_trap();
        std::string shown = lyricTextToUtf8(line.text);
        if (!isValidUtf8(shown)) __builtin_trap();
    }
    FreeLyricList(first);
    return 0;
}
