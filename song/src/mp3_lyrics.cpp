// Timed lyrics from the Lyrics3 block at the end of an MP3 file (version 2.00, else version 1).
#include "song/mp3_lyrics.h"

#include "input_file.h"
#include "lyric_text.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

namespace lyrovia::song {

namespace {

constexpr std::uint64_t kId3v1Size = 128;
constexpr std::size_t kMarkerSize = 9;       // "LYRICS200", "LYRICSEND"
constexpr std::size_t kBeginSize = 11;       // "LYRICSBEGIN"
constexpr std::size_t kBlockSizeDigits = 6;  // size field in front of "LYRICS200"
constexpr std::size_t kFieldHeader = 8;      // 3-character id, 5-digit size
constexpr std::size_t kVersion1Window = 5100;

struct TimedLine {
    std::uint32_t seconds;
    std::string text;
};

std::string_view asText(const std::vector<std::uint8_t>& bytes) {
    return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

std::optional<std::uint32_t> decimal(std::string_view digits) {
    if (digits.empty()) return std::nullopt;
    std::uint32_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + std::uint32_t(c - '0');
    }
    return value;
}

// Reads n bytes at offset; the code is 0, or the failure to report (-1 I/O error, -3 short read).
int readBlockBytes(const InputFile& file, std::uint64_t offset, std::size_t n,
                   std::vector<std::uint8_t>& out) {
    auto got = file.readAt(offset, n, out);
    if (!got) return kMp3LyricsReadFailed;
    return *got == n ? kMp3LyricsNone : kMp3LyricsShortOrNoBegin;
}

// Where the Lyrics3 block must end: in front of an ID3v1 tag when the file has one. A file that starts
// with an ID3v2 tag is taken to end with an ID3v1 tag as well.
std::optional<std::uint64_t> blockEnd(const InputFile& file) {
    std::vector<std::uint8_t> bytes;
    const std::uint64_t size = file.size();
    std::uint64_t tailSkip = kId3v1Size;
    bool id3v2 = false;
    if (size >= 10) {
        if (!file.readExactly(0, 3, bytes)) return std::nullopt;
        id3v2 = asText(bytes) == "ID3";
    }
    if (!id3v2) {
        bool id3v1 = false;
        if (size >= kId3v1Size) {
            if (!file.readExactly(size - kId3v1Size, 3, bytes)) return std::nullopt;
            id3v1 = asText(bytes) == "TAG";
        }
        if (!id3v1) tailSkip = 0;
    }
    // A block cannot end before the file starts; the reads below then come up short.
    return size >= tailSkip ? size - tailSkip : 0;
}

// Checks the end marker in front of end; 0 when it is there.
int checkEndMarker(const InputFile& file, std::uint64_t end, const char* marker) {
    if (end < kMarkerSize) return kMp3LyricsShortOrNoBegin;
    std::vector<std::uint8_t> bytes;
    if (int code = readBlockBytes(file, end - kMarkerSize, kMarkerSize, bytes)) return code;
    return equalsIgnoringCase(asText(bytes), marker) ? kMp3LyricsNone : kMp3LyricsNoEndMarker;
}

// Version 2.00: "LYRICSBEGIN", fields (id, size, data), the block size, "LYRICS200". Every field must lie
// inside the block its size field describes; one that does not is a bad size, never a read elsewhere.
int readVersion2(const InputFile& file, std::uint64_t end, std::string& lyrics) {
    if (int code = checkEndMarker(file, end, "LYRICS200")) return code;
    const std::uint64_t markerStart = end - kMarkerSize;
    if (markerStart < kBlockSizeDigits) return kMp3LyricsShortOrNoBegin;
    const std::uint64_t fieldsEnd = markerStart - kBlockSizeDigits;
    std::vector<std::uint8_t> bytes;
    if (int code = readBlockBytes(file, fieldsEnd, kBlockSizeDigits, bytes)) return code;
    auto blockSize = decimal(asText(bytes));
    if (!blockSize) return kMp3LyricsReadFailed;
    if (*blockSize > fieldsEnd) return kMp3LyricsShortOrNoBegin;
    const std::uint64_t begin = fieldsEnd - *blockSize;
    if (int code = readBlockBytes(file, begin, kBeginSize, bytes)) return code;
    if (asText(bytes) != "LYRICSBEGIN") return kMp3LyricsShortOrNoBegin;

    std::uint64_t position = begin + kBeginSize;
    while (true) {
        if (position + kFieldHeader > fieldsEnd) return kMp3LyricsReadFailed;  // no field left
        if (int code = readBlockBytes(file, position, kFieldHeader, bytes)) return code;
        const std::string id = trimBlanks(asText(bytes).substr(0, 3));
        auto fieldSize = decimal(asText(bytes).substr(3, 5));
        if (!fieldSize) return kMp3LyricsReadFailed;
        position += kFieldHeader;
        if (*fieldSize > fieldsEnd - position) return kMp3LyricsReadFailed;
        if (id == "LYR") {
            if (int code = readBlockBytes(file, position, *fieldSize, bytes)) return code;
            std::string_view text = asText(bytes);
            lyrics = std::string(text.substr(0, text.find('\0')));
            return kMp3LyricsNone;
        }
        position += *fieldSize;
    }
}

// Version 1: "LYRICSBEGIN", the text, "LYRICSEND", the begin marker within the last 5100 bytes.
int readVersion1(const InputFile& file, std::uint64_t end, std::string& lyrics) {
    if (int code = checkEndMarker(file, end, "LYRICSEND")) return code;
    if (end < kVersion1Window) return kMp3LyricsShortOrNoBegin;
    std::vector<std::uint8_t> bytes;
    if (int code = readBlockBytes(file, end - kVersion1Window, kVersion1Window, bytes)) return code;
    const std::string_view window = asText(bytes).substr(0, kVersion1Window - kMarkerSize);
    const std::size_t begin = window.find("LYRICSBEGIN");
    if (begin == std::string_view::npos) return kMp3LyricsShortOrNoBegin;
    lyrics = std::string(window.substr(begin + kBeginSize));
    return kMp3LyricsNone;
}

std::optional<std::uint32_t> twoDigits(std::string_view text, std::size_t at) {
    if (at >= text.size()) return std::nullopt;
    return decimal(text.substr(at, 2));
}

// "[mm:ss]text[mm:ss]text...": one line per stamp, the text trimmed. Stops at a stamp that is not a
// number, keeping the lines read so far. True when a stamp had no text of its own.
bool parseTimestamped(std::string_view text, std::vector<TimedLine>& lines) {
    bool emptyMet = false;
    std::size_t open = text.find('[');
    while (open != std::string_view::npos) {
        auto minutes = twoDigits(text, open + 1);
        auto seconds = twoDigits(text, open + 4);
        if (!minutes || !seconds) break;
        const std::size_t next = text.find('[', open + 1);
        const std::size_t start = open + 7;
        const std::size_t stop = next == std::string_view::npos ? text.size() : next;
        std::string line = start < stop ? trimBlanks(text.substr(start, stop - start)) : std::string();
        if (line.empty()) emptyMet = true;
        lines.push_back({*minutes * 60 + *seconds, std::move(line)});
        open = next;
    }
    return emptyMet;
}

// Several stamps in front of one text ("[01:05][01:30]La la") all sing that text.
void fillEmptyTexts(std::vector<TimedLine>& lines) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!lines[i].text.empty()) continue;
        std::size_t j = i + 1;
        while (j < lines.size() && lines[j].text.empty())
            ++j;
        if (j == lines.size()) return;
        lines[i].text = lines[j].text;
    }
}

TlyricList* buildList(std::vector<TimedLine>& lines, bool emptyMet) {
    if (emptyMet) fillEmptyTexts(lines);
    std::stable_sort(lines.begin(), lines.end(),
                     [](const TimedLine& a, const TimedLine& b) { return a.seconds < b.seconds; });
    // Each stamped line is a line of its own in the lyrics panel.
    for (TimedLine& line : lines) {
        if (line.text.empty()) break;
        line.text += "/";
    }
    TlyricList* first = nullptr;
    TlyricList* last = nullptr;
    for (const TimedLine& line : lines) {
        last = AppendLyric(line.seconds, line.text, last);
        if (!first) first = last;
    }
    return first;
}

}  // namespace

bool ReadMp3Lyrics(const std::string& path, TlyricList*& list, int& resultCode) {
    list = nullptr;
    resultCode = kMp3LyricsNone;
    InputFile file(path);
    if (!file.isOpen()) {
        resultCode = kMp3LyricsReadFailed;
        return false;
    }
    auto end = blockEnd(file);
    if (!end) {
        resultCode = kMp3LyricsReadFailed;
        return false;
    }
    std::string lyrics;
    resultCode = readVersion2(file, *end, lyrics);
    // A version-2 block that is there but unreadable (an I/O error, a size that is no number or does not
    // fit) is not mistaken for a missing one: only a missing block sends the search on to version 1.
    if (resultCode != kMp3LyricsNone && resultCode != kMp3LyricsReadFailed)
        resultCode = readVersion1(file, *end, lyrics);
    if (resultCode != kMp3LyricsNone) return false;

    std::vector<TimedLine> lines;
    const bool emptyMet = parseTimestamped(lyrics, lines);
    list = buildList(lines, emptyMet);
    return true;
}

}  // namespace lyrovia::song
