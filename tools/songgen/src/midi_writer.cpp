#include "midi_writer.h"
#include "platform/midi/vlq.h"

#include <algorithm>
#include <string>

namespace lyrovia::songgen {

namespace {

// Order of events that share a tick: set-up and words first, a note's end before the next note's start
// so that a repeated key is not cut short.
enum Rank { kSetup = 0, kNoteOff = 1, kWords = 2, kNoteOn = 3 };

struct TimedEvent {
    std::uint32_t tick;
    int rank;
    std::size_t sequence;
    std::vector<std::uint8_t> bytes;
};

class TrackBuilder {
public:
    void add(std::uint32_t tick, Rank rank, std::vector<std::uint8_t> bytes) {
        events_.push_back(TimedEvent{tick, rank, events_.size(), std::move(bytes)});
    }
    void meta(std::uint32_t tick, Rank rank, std::uint8_t type, const std::string& data) {
        std::vector<std::uint8_t> bytes{0xFF, type};
        lyrovia::midi::appendVlq(bytes, std::uint32_t(data.size()));
        bytes.insert(bytes.end(), data.begin(), data.end());
        add(tick, rank, std::move(bytes));
    }
    void channel(std::uint32_t tick, Rank rank, std::uint8_t status, std::uint8_t data1) {
        add(tick, rank, {status, data1});
    }
    void channel(std::uint32_t tick, Rank rank, std::uint8_t status, std::uint8_t data1, std::uint8_t data2) {
        add(tick, rank, {status, data1, data2});
    }

    // The track chunk, ending with an end-of-track event at endTick.
    std::vector<std::uint8_t> chunk(std::uint32_t endTick) {
        std::stable_sort(events_.begin(), events_.end(), [](const TimedEvent& a, const TimedEvent& b) {
            if (a.tick != b.tick) return a.tick < b.tick;
            if (a.rank != b.rank) return a.rank < b.rank;
            return a.sequence < b.sequence;
        });
        std::vector<std::uint8_t> data;
        std::uint32_t last = 0;
        for (const auto& event : events_) {
            lyrovia::midi::appendVlq(data, event.tick - last);
            data.insert(data.end(), event.bytes.begin(), event.bytes.end());
            last = event.tick;
        }
        lyrovia::midi::appendVlq(data, endTick - last);
        data.insert(data.end(), {0xFF, 0x2F, 0x00});
        std::vector<std::uint8_t> out{'M', 'T', 'r', 'k'};
        appendBe32(out, std::uint32_t(data.size()));
        out.insert(out.end(), data.begin(), data.end());
        return out;
    }

    static void appendBe32(std::vector<std::uint8_t>& out, std::uint32_t value) {
        for (int shift = 24; shift >= 0; shift -= 8)
            out.push_back(std::uint8_t(value >> shift));
    }

private:
    std::vector<TimedEvent> events_;
};

std::vector<std::uint8_t> conductorTrack(const Song& song) {
    TrackBuilder track;
    track.meta(0, kSetup, 0x03, song.title);
    if (!song.copyright.empty()) track.meta(0, kSetup, 0x02, song.copyright);
    // Karaoke files carry their information as "@" lines in the words track instead.
    if (song.layout == WordsLayout::lyrics)
        for (const auto& line : song.info)
            track.meta(0, kSetup, 0x01, line);
    int unitPower = 0;
    while ((1 << unitPower) < song.beatUnit)
        ++unitPower;
    track.add(0, kSetup, {0xFF, 0x58, 0x04, std::uint8_t(song.beatsPerBar), std::uint8_t(unitPower), 24, 8});
    for (const auto& tempo : song.tempos) {
        std::uint32_t microseconds = 60000000u / std::uint32_t(tempo.beatsPerMinute);
        track.add(tempo.tick, kSetup,
                  {0xFF, 0x51, 0x03, std::uint8_t(microseconds >> 16), std::uint8_t(microseconds >> 8),
                   std::uint8_t(microseconds)});
    }
    return track.chunk(song.endTick);
}

const std::vector<Syllable>* wordsOf(const Song& song) {
    for (const auto& track : song.tracks)
        if (!track.syllables.empty()) return &track.syllables;
    return nullptr;
}

// A track without channel events: the karaoke information lines at tick 0, then one text event per
// syllable at the tick its note starts.
std::vector<std::uint8_t> karaokeWordsTrack(const Song& song) {
    TrackBuilder track;
    track.meta(0, kSetup, 0x03, "Words");
    track.meta(0, kSetup, 0x01, "@KMIDI KARAOKE FILE");
    track.meta(0, kSetup, 0x01, "@V0100");
    track.meta(0, kSetup, 0x01, "@L" + song.language);
    track.meta(0, kSetup, 0x01, "@T" + song.title);
    for (const auto& line : song.info)
        track.meta(0, kSetup, 0x01, "@I" + line);
    const auto& syllables = *wordsOf(song);
    for (std::size_t i = 0; i < syllables.size(); ++i)
        track.meta(syllables[i].tick, kWords, 0x01, syllableText(song, syllables, i));
    return track.chunk(song.endTick);
}

std::vector<std::uint8_t> instrumentTrack(const Song& song, const Track& part) {
    TrackBuilder track;
    const std::uint8_t ch = part.channel;
    track.meta(0, kSetup, 0x03, part.name);
    if (part.program >= 0) track.channel(0, kSetup, std::uint8_t(0xC0 | ch), std::uint8_t(part.program));
    track.channel(0, kSetup, std::uint8_t(0xB0 | ch), 7, std::uint8_t(part.volume));
    track.channel(0, kSetup, std::uint8_t(0xB0 | ch), 10, std::uint8_t(part.pan));
    track.channel(0, kSetup, std::uint8_t(0xB0 | ch), 91, std::uint8_t(part.reverb));
    track.channel(0, kSetup, std::uint8_t(0xB0 | ch), 93, std::uint8_t(part.chorus));
    for (const auto& note : part.notes) {
        track.channel(note.tick, kNoteOn, std::uint8_t(0x90 | ch), note.key, note.velocity);
        track.channel(note.tick + note.length, kNoteOff, std::uint8_t(0x80 | ch), note.key, 64);
    }
    if (song.layout == WordsLayout::lyrics)
        for (std::size_t i = 0; i < part.syllables.size(); ++i)
            track.meta(part.syllables[i].tick, kWords, 0x05, syllableText(song, part.syllables, i));
    return track.chunk(song.endTick);
}

}  // namespace

std::string syllableText(const Song& song, const std::vector<Syllable>& syllables, std::size_t i) {
    const Syllable& syllable = syllables[i];
    std::string text;
    if (song.layout == WordsLayout::karaoke) {
        if (syllable.newParagraph)
            text += '\\';
        else if (syllable.newLine)
            text += '/';
    }
    if (i > 0 && !syllable.newLine && !syllables[i - 1].wordContinues) text += ' ';
    text += syllable.text;
    if (song.layout == WordsLayout::lyrics && (i + 1 == syllables.size() || syllables[i + 1].newLine))
        text += '\r';
    return text;
}

std::vector<std::uint8_t> writeMidiFile(const Song& song) {
    std::vector<std::vector<std::uint8_t>> chunks;
    chunks.push_back(conductorTrack(song));
    if (song.layout == WordsLayout::karaoke) chunks.push_back(karaokeWordsTrack(song));
    for (const auto& part : song.tracks)
        chunks.push_back(instrumentTrack(song, part));

    std::vector<std::uint8_t> file{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1};
    file.push_back(std::uint8_t(chunks.size() >> 8));
    file.push_back(std::uint8_t(chunks.size()));
    file.push_back(std::uint8_t(song.division >> 8));
    file.push_back(std::uint8_t(song.division));
    for (const auto& chunk : chunks)
        file.insert(file.end(), chunk.begin(), chunk.end());
    return file;
}

}  // namespace lyrovia::songgen
