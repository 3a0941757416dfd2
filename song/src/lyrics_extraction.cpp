// The lyric extraction: one walk over a Standard MIDI file that yields the lyric list, the song tempo,
// the track information table and the offset where the MIDI data ends.
#include "song/lyrics.h"
#include "song/text_encoding.h"

#include "input_file.h"
#include "lyric_text.h"
#include "platform/midi/chunk_id.h"
#include "song_event_form.h"

#include <cmath>
#include <cstdio>

namespace lyrovia::song {

namespace {

std::array<trackInfo, kTrackInfoCount> gTrackInfo;
std::uint16_t gLyricDivision = 96;

enum class LyricMode { karaoke, lyric, none };

LyricMode modeFrom(const std::string& mode) {
    if (equalsIgnoringCase(mode, ".KAR")) return LyricMode::karaoke;
    if (equalsIgnoringCase(mode, ".MID")) return LyricMode::lyric;
    return LyricMode::none;
}

constexpr std::size_t kTrackTextLimit = 252;
constexpr std::size_t kTrackStringLimit = 255;

std::string firstChars(const std::uint8_t* data, std::size_t n, std::size_t limit) {
    return std::string(reinterpret_cast<const char*>(data), n < limit ? n : limit);
}

// Denominators are written out in full, whatever power of two a (possibly corrupt) event names.
std::string powerOfTwo(std::uint8_t exponent) {
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.0f", std::ldexp(1.0, exponent));
    return buffer;
}

// A lyric list being built; what is not handed over is freed.
class NodeList {
public:
    NodeList() = default;
    ~NodeList() { FreeLyricList(first_); }
    NodeList(const NodeList&) = delete;
    NodeList& operator=(const NodeList&) = delete;

    void append(std::uint32_t tick, const std::string& text) {
        last_ = AppendLyric(tick, text, last_);
        if (!first_) first_ = last_;
        ++count_;
    }
    std::size_t count() const { return count_; }
    void swap(NodeList& other) {
        std::swap(first_, other.first_);
        std::swap(last_, other.last_);
        std::swap(count_, other.count_);
    }
    void clear() {
        NodeList empty;
        swap(empty);
    }
    TlyricList* release() {
        TlyricList* first = first_;
        first_ = last_ = nullptr;
        count_ = 0;
        return first;
    }

private:
    TlyricList* first_ = nullptr;
    TlyricList* last_ = nullptr;
    std::size_t count_ = 0;
};

// Karaoke texts read as one run: the words tracks 1 and 2 together, or one other track alone.
struct KaraokeTexts {
    NodeList nodes;
    // Karaoke files repeat a line in both text tracks; only the first text at a tick counts, across both.
    std::uint32_t lastTick = 0;
    // Whether the words have begun at tick 0, where the information texts are.
    bool sungAtZero = false;

    void clear() {
        nodes.clear();
        lastTick = 0;
        sungAtZero = false;
    }
};

// The song readers' event form, read as one stream: the running status carries over from one track into
// the next.
constexpr midi::WalkRules kLyricEventForm{
    .runningStatus = midi::RunningStatusScope::file,
    .dataBeforeStatus = kSongEventForm.dataBeforeStatus,
    .sysex = kSongEventForm.sysex,
    .systemMessages = kSongEventForm.systemMessages,
    .endOfTrack = kSongEventForm.endOfTrack,
    .longestQuantity = kSongEventForm.longestQuantity,
};

class LyricWalk {
public:
    LyricWalk(LyricMode mode, int& songTempo) : mode_(mode), songTempo_(songTempo) {}

    // Walks one track's events; false when an event runs past the end of the data.
    bool walkTrack(int track, const std::vector<std::uint8_t>& data);

    // Hands the list over to the caller. Karaoke words are read from tracks 1 and 2, where karaoke files
    // keep them; songs that keep them elsewhere (a single-track song, a generator that writes every text
    // into the first track) have them taken from the track that holds the most.
    TlyricList* release() {
        if (mode_ != LyricMode::karaoke) return lyrics_.release();
        return wordsTracks_.nodes.count() > 0 ? wordsTracks_.nodes.release() : otherWords_.release();
    }

private:
    bool walkEvents(int track, const std::vector<std::uint8_t>& data);
    void programChange(int track, std::uint8_t status, std::uint8_t program);
    void meta(int track, std::uint32_t tick, std::uint8_t type, const std::uint8_t* data, std::size_t n);
    void karaokeText(KaraokeTexts& texts, std::uint32_t tick, const std::uint8_t* data, std::size_t n);
    void lyric(std::uint32_t tick, const std::uint8_t* data, std::size_t n);
    void trackInformation(int track, std::uint8_t type, const std::uint8_t* data, std::size_t n);

    LyricMode mode_;
    int& songTempo_;
    NodeList lyrics_;
    KaraokeTexts wordsTracks_;
    KaraokeTexts otherTrack_;  // the track being walked, when it is neither track 1 nor track 2
    NodeList otherWords_;      // the other track with the most karaoke nodes so far
    midi::EventWalker walker_{kLyricEventForm};
};

bool LyricWalk::walkTrack(int track, const std::vector<std::uint8_t>& data) {
    otherTrack_.clear();
    if (!walkEvents(track, data)) return false;
    if (otherTrack_.nodes.count() > otherWords_.count()) otherWords_.swap(otherTrack_.nodes);
    return true;
}

bool LyricWalk::walkEvents(int track, const std::vector<std::uint8_t>& data) {
    walker_.startTrack(data.data(), data.size());
    midi::TrackEvent event;
    std::uint32_t tick = 0;
    while (true) {
        switch (walker_.next(event)) {
        case midi::WalkStep::End:
            return true;
        case midi::WalkStep::Truncated:
        case midi::WalkStep::Refused:
            return false;
        case midi::WalkStep::Event:
            break;
        }
        tick += event.delta;
        const std::uint8_t* bytes = data.data() + event.offset;
        if (event.status == 0xFF) {
            meta(track, tick, event.metaType, data.data() + event.dataOffset, event.dataLength());
        } else if (event.status >= 0xC0 && event.status <= 0xCF) {
            // A program change sent with running status changes the instrument like any other, so it
            // counts among the track's programs (the saver rewrites it with the others when the user picks
            // an instrument for the track).
            programChange(track, event.status, bytes[event.usesRunningStatus ? 0 : 1]);
        }
    }
}

void LyricWalk::programChange(int track, std::uint8_t status, std::uint8_t program) {
    trackInfo& info = gTrackInfo[std::size_t(track)];
    if (info.currentProgram == 255) {
        info.initialProgram = program;
        info.currentProgram = program;
        info.channel = status & 0x0F;
    } else {
        info.severalPrograms = true;
    }
}

void LyricWalk::meta(int track, std::uint32_t tick, std::uint8_t type, const std::uint8_t* data,
                     std::size_t n) {
    if (type == 0x01 && mode_ == LyricMode::karaoke) {
        karaokeText(track == 1 || track == 2 ? wordsTracks_ : otherTrack_, tick, data, n);
        return;
    }
    if (type == 0x05 && mode_ == LyricMode::lyric) {
        if (n > 0) lyric(tick, data, n);
        return;
    }
    trackInformation(track, type, data, n);
}

bool startsALine(char c) { return c == '/' || c == '\\'; }

void LyricWalk::karaokeText(KaraokeTexts& texts, std::uint32_t tick, const std::uint8_t* data,
                            std::size_t n) {
    if (tick == 0) {
        // The texts at tick 0 describe the file, but a song may also begin there: a text that starts a
        // line is its first syllable (the first such text only, as at any other tick).
        if (texts.sungAtZero || n == 0 || !startsALine(char(data[0]))) return;
        texts.sungAtZero = true;
    } else {
        const bool taken = tick > texts.lastTick && n > 0;
        texts.lastTick = tick;
        if (!taken) return;
    }
    // In Shift-JIS, GBK and Big5 the second byte of a double-byte character may be a backslash: there it
    // is half of the character, not a paragraph mark. UTF-8 never uses it so.
    const bool utf8 = isValidUtf8(std::string_view(reinterpret_cast<const char*>(data), n));
    bool secondByteDue = false;
    std::string syllable;
    for (std::size_t i = 0; i < n; ++i) {
        const char c = char(data[i]);
        if (startsALine(c) && !(c == '\\' && secondByteDue))
            texts.nodes.append(tick, "/");
        else
            syllable += c;
        secondByteDue = !utf8 && !secondByteDue && data[i] >= 0x81;
        dropHiddenMarker(syllable);
    }
    // Texts holding "@" describe the file (title, author, language), they are not sung.
    if (syllable.find('@') == std::string::npos) texts.nodes.append(tick, syllable);
}

bool isLineEnd(char c) { return c == '\r' || c == '\n'; }

void LyricWalk::lyric(std::uint32_t tick, const std::uint8_t* data, std::size_t n) {
    std::string syllable;
    for (std::size_t i = 0; i < n; ++i) {
        syllable += char(data[i]);
        dropHiddenMarker(syllable);
    }
    // Sequencers mark lines in the lyrics themselves: "/" (a new line) or "\\" (a new paragraph) in front
    // of the line's first syllable, CR or LF in front of it or after the last one. These become the marks
    // of the list: a "/" node before the syllable, and a closing CR, which ends the syllable's line.
    std::size_t begin = 0;
    while (begin < syllable.size() && (startsALine(syllable[begin]) || isLineEnd(syllable[begin])))
        ++begin;
    if (begin > 0) lyrics_.append(tick, "/");
    if (begin == syllable.size() && begin > 0) return;
    std::string text;
    bool endsLine = false, blankDue = false;
    for (std::size_t i = begin; i < syllable.size(); ++i) {
        if (isLineEnd(syllable[i])) {
            endsLine = blankDue = true;
            continue;
        }
        // A line end inside the syllable joins its two parts with a blank.
        if (blankDue) text += ' ';
        blankDue = false;
        text += syllable[i];
    }
    if (endsLine) text += '\r';
    lyrics_.append(tick, text);
}

void LyricWalk::trackInformation(int track, std::uint8_t type, const std::uint8_t* data, std::size_t n) {
    trackInfo& info = gTrackInfo[std::size_t(track)];
    switch (type) {
    case 0x00:
        for (std::size_t i = 0; i < n; ++i)
            info.sequence = std::uint16_t(info.sequence + data[i]);
        break;
    case 0x01: {
        std::string text = firstChars(data, n, kTrackTextLimit);
        if (info.text.size() + text.size() < kTrackTextLimit) {
            if (!info.text.empty()) info.text += "\r\n\t";
            info.text += text;
        }
        break;
    }
    case 0x02:
        info.copyright = firstChars(data, n, kTrackStringLimit);
        break;
    case 0x03:
        info.name = firstChars(data, n, kTrackStringLimit);
        break;
    case 0x51:
        // A tempo needs its three bytes; a shorter event would take them from whatever follows it.
        if (track == 0 && n >= 3) {
            const std::uint32_t microseconds =
                std::uint32_t(data[0]) << 16 | std::uint32_t(data[1]) << 8 | data[2];
            if (microseconds != 0) songTempo_ = int(60000000u / microseconds);
        }
        break;
    case 0x58:
        if (n >= 2) info.timeSignature = std::to_string(data[0]) + "/" + powerOfTwo(data[1]);
        break;
    default:
        break;
    }
}

}  // namespace

std::array<trackInfo, kTrackInfoCount>& TrackInfoTable() { return gTrackInfo; }

std::uint16_t LyricDivision() { return gLyricDivision; }

TlyricList* ExtractLyrics(const std::string& path, const std::string& mode, int& songTempo,
                          std::uint32_t& endOfTracksOffset) {
    songTempo = 120;
    InputFile file(path);
    if (!file.isOpen()) return nullptr;

    std::vector<std::uint8_t> bytes;
    // "MThd", the header length, format, track count and division (all fourteen bytes are there once
    // read); header bytes beyond six are not skipped, so such a file fails at its first track id.
    if (!file.readExactly(0, 14, bytes)) return nullptr;
    midi::ByteCursor header(bytes.data(), bytes.size());
    if (!header.tag("MThd") || *header.u32be() < 6) return nullptr;
    const std::uint8_t formatLow = *header.u16be() & 0xFF;
    const std::uint16_t trackCount = *header.u16be();
    const std::uint8_t trackCountLow = trackCount & 0xFF;
    if (formatLow == 0 && trackCountLow > 1) return nullptr;
    // The table has one record per track: a file declaring more is refused rather than half read.
    if (trackCountLow == 0 || trackCount > kTrackInfoCount) return nullptr;

    std::uint16_t division = *header.u16be();
    if (division < 24) division = 96;
    gLyricDivision = division;
    if (division >= 0x8000) return nullptr;  // time-code timing has no ticks per quarter note

    gTrackInfo.fill(trackInfo{});

    LyricWalk walk(modeFrom(mode), songTempo);
    std::uint64_t offset = 14;
    for (int track = 0; track < trackCountLow;) {
        if (!file.readExactly(offset, 8, bytes)) return nullptr;
        const std::uint32_t length = *midi::ByteCursor(bytes.data() + 4, 4).u32be();
        offset += 8;
        if (length > file.size() - offset) return nullptr;
        // Chunks of other programs between the tracks are passed over.
        if (midi::isOtherChunkId(bytes.data(), midi::OtherChunkIds::printable)) {
            offset += length;
            continue;
        }
        if (!midi::isTrackChunkId(bytes.data()) || !file.readExactly(offset, length, bytes)) return nullptr;
        offset += length;
        if (!walk.walkTrack(track, bytes)) return nullptr;
        ++track;
    }
    if (offset > UINT32_MAX) return nullptr;

    const trackInfo& first = gTrackInfo[0];
    for (trackInfo& info : gTrackInfo) {
        if (info.copyright.empty()) info.copyright = first.copyright;
        if (info.timeSignature.empty()) info.timeSignature = first.timeSignature;
    }
    endOfTracksOffset = std::uint32_t(offset);
    return walk.release();
}

}  // namespace lyrovia::song
