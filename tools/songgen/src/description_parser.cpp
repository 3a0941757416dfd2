/*
 * Parses a line-based song description into a Song. Each line is stripped of its comment and split
 * into a keyword and an argument, which directive dispatches; settings go straight into the song,
 * patterns are stored as words, and notes lines are expanded at once into notes and syllables at
 * the track's cursor. After the last line, finish checks the song as a whole and sets its end. An
 * error at any point throws DescriptionError with the line number.
 */
#include "description_parser.h"

#include "pitch_names.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <sstream>

namespace lyrovia::songgen {

namespace {

// Patterns may use patterns; this bounds a pattern that (indirectly) uses itself.
constexpr int kMaxPatternDepth = 8;
// Repeats of repeats grow fast; far beyond any song, and small enough to fail at once instead of hanging.
constexpr std::uint64_t kMaxPlayedTokens = 2'000'000;
constexpr int kDefaultVelocity = 90;
// The share of a note's written length that sounds; the rest is a gap before the next note.
constexpr int kDefaultLegatoPercent = 92;

std::vector<std::string> splitWords(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    std::string word;
    while (in >> word)
        words.push_back(word);
    return words;
}

// '\r' counts as blank, so lines ending in CR LF parse like those ending in LF.
std::string trim(const std::string& text) {
    auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// A '#' starts a comment only at the start of a line or after a blank, so that "F#4" stays a note.
std::string stripComment(const std::string& line) {
    for (std::size_t i = 0; i < line.size(); ++i)
        if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) return line.substr(0, i);
    return line;
}

// Holds the state of one parse. parse moves song_ out at its end, so a Parser serves for a single
// text.
class Parser {
public:
    Song parse(const std::string& text) {
        std::istringstream in(text);
        std::string raw;
        while (std::getline(in, raw)) {
            // Counted before blank and comment lines are skipped, so that errors name the line as
            // it stands in the text.
            ++line_;
            std::string content = trim(stripComment(raw));
            if (content.empty()) continue;
            auto space = content.find_first_of(" \t");
            std::string keyword = content.substr(0, space);
            std::string argument = space == std::string::npos ? "" : trim(content.substr(space));
            directive(keyword, argument);
        }
        line_ = 0;
        finish();
        return std::move(song_);
    }

private:
    // Parse-time state of a track, kept beside song_.tracks at the same index; the track directive
    // appends to both together.
    struct TrackState {
        // Tick where the next note or rest begins. It carries over from one notes line to the
        // next.
        std::uint32_t cursor = 0;
        int velocity = kDefaultVelocity;
        int legatoPercent = kDefaultLegatoPercent;
        bool channelSet = false;
    };

    [[noreturn]] void fail(const std::string& message) const { throw DescriptionError(line_, message); }

    // Converts the whole text or fails: empty text, a leading '+', trailing characters such as
    // "12x", and values that overflow int are refused, as is anything outside low to high.
    int number(const std::string& text, int low, int high, const char* what) const {
        int value = 0;
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (ec != std::errc() || end != text.data() + text.size() || value < low || value > high)
            fail(std::string(what) + " must be a number from " + std::to_string(low) + " to " +
                 std::to_string(high) + ", not \"" + text + "\"");
        return value;
    }

    void requireArgument(const std::string& keyword, const std::string& argument) const {
        if (argument.empty()) fail("\"" + keyword + "\" needs a value");
    }

    // Returns the last track begun. The reference holds only until another track is appended,
    // which may move the vector's elements.
    Track& currentTrack(const std::string& keyword) {
        if (song_.tracks.empty()) fail("\"" + keyword + "\" before the first \"track\"");
        return song_.tracks.back();
    }

    // Tempo and note positions are stored in ticks worked out from the division and the time
    // signature. Changing either later would leave those ticks wrong.
    void lockTiming(const std::string& keyword) {
        if (timingUsed_) fail("\"" + keyword + "\" must come before tempo changes, patterns and tracks");
    }

    // At division 480, 3/4 gives 480 * 4 * 3 / 4 = 1440 ticks, and 6/8 gives 480 * 4 * 6 / 8 =
    // 1440. The multiplications come first so that the integer division loses nothing.
    std::uint32_t barTicks() const {
        return std::uint32_t(song_.division) * 4 * song_.beatsPerBar / song_.beatUnit;
    }
    std::uint32_t beatTicks() const { return std::uint32_t(song_.division) * 4 / song_.beatUnit; }

    void directive(const std::string& keyword, const std::string& argument) {
        if (keyword == "title") {
            requireArgument(keyword, argument);
            song_.title = argument;
        } else if (keyword == "copyright") {
            song_.copyright = argument;
        } else if (keyword == "language") {
            requireArgument(keyword, argument);
            song_.language = argument;
        } else if (keyword == "info") {
            requireArgument(keyword, argument);
            song_.info.push_back(argument);
        } else if (keyword == "words") {
            if (argument == "karaoke")
                song_.layout = WordsLayout::karaoke;
            else if (argument == "lyrics")
                song_.layout = WordsLayout::lyrics;
            else
                fail(
                    "\"words\" is \"karaoke\" (text events in their own track) or \"lyrics\" (lyric events)");
        } else if (keyword == "division") {
            lockTiming(keyword);
            song_.division = std::uint16_t(number(argument, 24, 0x7FFF, "The division"));
        } else if (keyword == "time") {
            lockTiming(keyword);
            timeSignature(argument);
        } else if (keyword == "tempo") {
            timingUsed_ = true;
            tempo(argument);
        } else if (keyword == "pattern") {
            timingUsed_ = true;
            pattern(argument);
        } else if (keyword == "track") {
            timingUsed_ = true;
            requireArgument(keyword, argument);
            song_.tracks.push_back(Track{});
            song_.tracks.back().name = argument;
            states_.push_back(TrackState{});
        } else if (keyword == "channel") {
            Track& track = currentTrack(keyword);
            // The channel is stored once for the track, so changing it after a note would also
            // change the notes before it.
            if (!track.notes.empty()) fail("\"channel\" must come before the track's notes");
            // Written as musicians count them (1..16, drums on 10); stored as the file's 0..15.
            track.channel = std::uint8_t(number(argument, 1, 16, "The channel") - 1);
            states_.back().channelSet = true;
        } else if (keyword == "program") {
            currentTrack(keyword).program = number(argument, 0, 127, "The program");
        } else if (keyword == "volume") {
            currentTrack(keyword).volume = number(argument, 0, 127, "The volume");
        } else if (keyword == "pan") {
            currentTrack(keyword).pan = number(argument, 0, 127, "The pan");
        } else if (keyword == "reverb") {
            currentTrack(keyword).reverb = number(argument, 0, 127, "The reverb");
        } else if (keyword == "chorus") {
            currentTrack(keyword).chorus = number(argument, 0, 127, "The chorus");
        } else if (keyword == "velocity") {
            // Called only for its check that a track exists, without which states_.back() would
            // have no element.
            currentTrack(keyword);
            states_.back().velocity = number(argument, 1, 127, "The velocity");
        } else if (keyword == "legato") {
            currentTrack(keyword);
            states_.back().legatoPercent = number(argument, 1, 100, "The legato");
        } else if (keyword == "notes") {
            Track& track = currentTrack(keyword);
            if (!states_.back().channelSet) fail("the track needs a \"channel\" before its notes");
            playTokens(track, states_.back(), splitWords(argument), 0);
        } else {
            fail("unknown directive \"" + keyword + "\"");
        }
    }

    void timeSignature(const std::string& argument) {
        auto slash = argument.find('/');
        if (slash == std::string::npos) fail("\"time\" is written like 4/4 or 3/4");
        song_.beatsPerBar = number(argument.substr(0, slash), 1, 32, "The beats per bar");
        song_.beatUnit = number(argument.substr(slash + 1), 1, 16, "The beat unit");
        // A power of two shares no bit with the number below it: 8 & 7 is 0, while 6 & 5 is 4 and
        // fails.
        if (song_.beatUnit & (song_.beatUnit - 1)) fail("the beat unit must be a power of two");
        if ((std::uint32_t(song_.division) * 4) % song_.beatUnit != 0)
            fail("the division cannot be split into beats of this unit");
    }

    // "tempo BAR BPM" or "tempo BAR:BEAT BPM", bars and beats counted from 1.
    void tempo(const std::string& argument) {
        auto words = splitWords(argument);
        if (words.size() != 2) fail("\"tempo\" is written \"tempo BAR BPM\" or \"tempo BAR:BEAT BPM\"");
        std::string where = words[0];
        int beat = 1;
        if (auto colon = where.find(':'); colon != std::string::npos) {
            beat = number(where.substr(colon + 1), 1, song_.beatsPerBar, "The beat");
            where = where.substr(0, colon);
        }
        int bar = number(where, 1, 100000, "The bar");
        int bpm = number(words[1], 8, 960, "The tempo");
        // Bar and beat count from 1, ticks from 0. At division 480 in 4/4, "3:2" is 2 * 1920 + 1 *
        // 480 = 4320.
        std::uint32_t tick = std::uint32_t(bar - 1) * barTicks() + std::uint32_t(beat - 1) * beatTicks();
        // Tempos may be written in any order, since finish sorts them; only two on the same tick
        // are refused.
        for (const auto& t : song_.tempos)
            if (t.tick == tick) fail("two tempos at the same place");
        song_.tempos.push_back(Tempo{tick, bpm});
    }

    // Stores the words unchecked. A bad token is found only when a notes line plays the pattern,
    // and the error then names that notes line.
    void pattern(const std::string& argument) {
        auto space = argument.find_first_of(" \t");
        std::string name = argument.substr(0, space);
        if (name.empty()) fail("\"pattern\" needs a name");
        auto tokens = splitWords(space == std::string::npos ? "" : argument.substr(space));
        auto& body = patterns_[name];
        body.insert(body.end(), tokens.begin(), tokens.end());  // further lines of a name extend it
    }

    // Beats as "2", "1/2" or "3/2"; the result must be a whole number of ticks.
    std::uint32_t duration(const std::string& text) const {
        auto slash = text.find('/');
        int numerator = number(text.substr(0, slash), 0, 1000, "A duration");
        int denominator =
            slash == std::string::npos ? 1 : number(text.substr(slash + 1), 1, 64, "A duration");
        // One beat here is always division ticks, whatever the beat unit. At 480, "3/2" gives 1440
        // / 2 = 720 ticks, while "1/7" leaves a remainder and fails.
        std::uint64_t ticks = std::uint64_t(song_.division) * std::uint64_t(numerator);
        if (ticks % std::uint64_t(denominator) != 0)
            fail("the duration " + text + " is not a whole number of ticks at this division");
        ticks /= std::uint64_t(denominator);
        if (ticks == 0) fail("a duration must be longer than zero");
        return std::uint32_t(ticks);
    }

    // Plays tokens in order: a bar check, a pattern use, a velocity change or a note. Pattern
    // bodies come back here with depth one higher and the same state, so a velocity set inside a
    // pattern still holds after it.
    void playTokens(Track& track, TrackState& state, const std::vector<std::string>& tokens, int depth) {
        for (const auto& token : tokens) {
            // Counted over the whole text, not per line, so nested repeats are stopped while they
            // expand.
            if (++playedTokens_ > kMaxPlayedTokens) fail("the notes expand to too many tokens");
            if (token == "|") {
                // "|" adds nothing; it only checks that the cursor is on a bar line. With bars of
                // 1920 ticks, a cursor at 2400 is reported as 480 ticks into bar 2.
                if (state.cursor % barTicks() != 0)
                    fail("bar check failed: the track is " + std::to_string(state.cursor % barTicks()) +
                         " ticks into bar " + std::to_string(state.cursor / barTicks() + 1));
            } else if (token[0] == '@') {
                playPattern(track, state, token.substr(1), depth);
            } else if (token[0] == 'v' && token.size() > 1 && token[1] >= '0' && token[1] <= '9') {
                // Reached only when a digit follows the 'v'; other words starting with 'v' are
                // tried as notes.
                state.velocity = number(token.substr(1), 1, 127, "A velocity");
            } else {
                playNote(track, state, token);
            }
        }
    }

    // Plays "name" once or "name*4" four times, each pass starting where the one before left the
    // cursor.
    void playPattern(Track& track, TrackState& state, const std::string& use, int depth) {
        std::string name = use;
        int times = 1;
        if (auto star = use.find('*'); star != std::string::npos) {
            name = use.substr(0, star);
            times = number(use.substr(star + 1), 1, 1000, "A repeat count");
        }
        auto found = patterns_.find(name);
        if (found == patterns_.end()) fail("unknown pattern \"" + name + "\"");
        // A notes line starts at depth 0, so eight nested levels play and a ninth fails. This ends
        // the recursion of a pattern that uses itself.
        if (depth >= kMaxPatternDepth) fail("patterns nest too deep (does \"" + name + "\" use itself?)");
        for (int i = 0; i < times; ++i)
            playTokens(track, state, found->second, depth + 1);
    }

    // PITCHES:DURATION[:SYLLABLE], PITCHES being "r" (a rest) or pitches joined by '+'.
    void playNote(Track& track, TrackState& state, const std::string& token) {
        auto firstColon = token.find(':');
        if (firstColon == std::string::npos) fail("\"" + token + "\" is not a note (write PITCH:BEATS)");
        auto secondColon = token.find(':', firstColon + 1);
        std::string pitches = token.substr(0, firstColon);
        std::string beats =
            token.substr(firstColon + 1,
                         secondColon == std::string::npos ? std::string::npos : secondColon - firstColon - 1);
        std::uint32_t ticks = duration(beats);
        // Summed in 64 bits and checked before anything is added, so the cursor cannot pass this
        // limit or wrap.
        if (std::uint64_t(state.cursor) + ticks > 0x0FFFFFFF) fail("the song is too long");
        if (pitches != "r") {
            // The notes of a chord such as "C4+E4+G4" all get the same tick and length, because
            // the cursor moves only after the loop.
            std::size_t start = 0;
            while (start <= pitches.size()) {
                auto plus = pitches.find('+', start);
                std::string name =
                    pitches.substr(start, plus == std::string::npos ? std::string::npos : plus - start);
                auto key = parsePitch(name);
                if (!key) fail("\"" + name + "\" is not a pitch");
                // 480 ticks at 92 percent sound for 441, rounded down. The minimum of 1 keeps a
                // very short note from getting length 0. The product fits 32 bits, as a duration
                // is at most 32767 * 1000 ticks.
                std::uint32_t length =
                    std::max<std::uint32_t>(1, ticks * std::uint32_t(state.legatoPercent) / 100);
                track.notes.push_back(
                    Note{state.cursor, length, std::uint8_t(*key), std::uint8_t(state.velocity)});
                if (plus == std::string::npos) break;
                start = plus + 1;
            }
        }
        if (secondColon != std::string::npos) {
            if (pitches == "r") fail("a rest cannot carry a syllable");
            // Must come before the cursor moves on, so that the syllable shares the tick of its
            // note.
            addSyllable(track, state.cursor, token.substr(secondColon + 1));
        }
        state.cursor += ticks;
    }

    // "\Twin-": a new paragraph, "/How": a new line, a trailing '-' joins the next syllable to this word, and
    // '~' stands for a blank inside a syllable.
    void addSyllable(Track& track, std::uint32_t tick, std::string text) {
        // "\Twin-" becomes the text "Twin" with newParagraph, newLine and wordContinues set. The
        // markers are taken off first, so the checks below see only the text to be sung.
        Syllable syllable;
        syllable.tick = tick;
        // Only one leading marker is removed; a second one stays in the text and is refused below.
        if (!text.empty() && text[0] == '\\') {
            syllable.newParagraph = syllable.newLine = true;
            text.erase(0, 1);
        } else if (!text.empty() && text[0] == '/') {
            syllable.newLine = true;
            text.erase(0, 1);
        }
        if (!text.empty() && text.back() == '-') {
            syllable.wordContinues = true;
            text.pop_back();
        }
        std::replace(text.begin(), text.end(), '~', ' ');
        // Catches a syllable made only of markers, such as "/-". A lone "~" passes, because it has
        // become a blank.
        if (text.empty()) fail("a syllable needs some text");
        if (text.find_first_of("/\\@") != std::string::npos)
            fail("a syllable cannot hold '/', '\\' or '@' except as the line and paragraph markers");
        if (tick == 0) fail("a syllable cannot be sung at tick 0 (players skip words there)");
        if (!track.syllables.empty() && track.syllables.back().tick >= tick)
            fail("each syllable needs a tick of its own, later than the one before");
        syllable.text = text;
        track.syllables.push_back(std::move(syllable));
    }

    void finish() {
        if (song_.title.empty()) fail("the song needs a \"title\"");
        if (song_.tracks.empty()) fail("the song needs at least one \"track\"");
        int wordTracks = 0;
        std::uint32_t end = 0;
        for (std::size_t i = 0; i < song_.tracks.size(); ++i) {
            const Track& track = song_.tracks[i];
            if (!track.syllables.empty()) ++wordTracks;
            // The cursor counts trailing rests too, so silence written at the end lengthens the
            // song.
            end = std::max(end, states_[i].cursor);
            for (const auto& note : track.notes)
                end = std::max(end, note.tick + note.length);
        }
        if (wordTracks != 1) fail("exactly one track must carry the words (notes with syllables)");
        // Sorted before the next check, which relies on the earliest tempo being at the front.
        std::sort(song_.tempos.begin(), song_.tempos.end(),
                  [](const Tempo& a, const Tempo& b) { return a.tick < b.tick; });
        if (song_.tempos.empty() || song_.tempos.front().tick != 0) fail("the song needs a tempo at bar 1");
        // Every track ends on the bar line after the last sound.
        song_.endTick = (end + barTicks() - 1) / barTicks() * barTicks();
        for (const auto& t : song_.tempos)
            if (t.tick >= song_.endTick) fail("a tempo change lies after the end of the song");
    }

    Song song_;
    std::vector<TrackState> states_;
    std::map<std::string, std::vector<std::string>> patterns_;
    // Set by the first tempo, pattern or track line; from then on lockTiming refuses division and
    // time.
    bool timingUsed_ = false;
    std::uint64_t playedTokens_ = 0;
    int line_ = 0;
};

}  // namespace

Song parseDescription(const std::string& text) { return Parser().parse(text); }

}  // namespace lyrovia::songgen
