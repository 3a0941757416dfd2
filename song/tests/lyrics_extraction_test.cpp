/*
 * Runs the lyric extraction over Standard MIDI files built in memory and compares the nodes,
 * tempo, end offset and track information with expected values. Most tests go through extract(),
 * which writes the bytes to a temporary folder, copies the returned list into plain nodes and
 * frees it, so a test compares values without owning a list. The division and the track table are
 * shared state: LyricDivision() and TrackInfoTable() describe the latest extraction, so a test has
 * to read them before it extracts another file.
 */
#include "song/lyrics.h"

#include "song/tests/lyrics_fixtures.h"

#include <gtest/gtest.h>

#include <optional>

namespace lyrovia::song {
namespace {

using namespace fixtures;

// Preset for the end offset. It is far larger than the size of the files built here, so a refused
// file that still wrote an offset would show.
constexpr std::uint32_t kUntouched = 0xDEADBEEF;

struct Extraction {
    std::vector<Node> nodes;
    bool gotList = false;
    // None of the tests expects 0, so a 120 for a song without a tempo has to come from the
    // extraction itself.
    int tempo = 0;
    std::uint32_t endOffset = kUntouched;
};

// The nodes are copied out before FreeLyricList runs, and the folder lives until the return, so
// the result depends on neither. A null list gives an empty vector.
Extraction extract(const Bytes& file, const std::string& mode) {
    TempFolder folder;
    Extraction result;
    TlyricList* list = ExtractLyrics(folder.write("song.mid", file), mode, result.tempo, result.endOffset);
    result.gotList = list != nullptr;
    result.nodes = nodesOf(list);
    FreeLyricList(list);
    return result;
}

struct LyricCase {
    const char* name;
    std::vector<Bytes> tracks;
    // A file extension with its dot. ".KAR" and ".kar" take the words from text events, ".MID" and
    // ".mid" from lyric events, and ".RMI" from neither.
    const char* mode;
    std::vector<Node> expected;
};
// GoogleTest prints a parameter through this function when a case fails, giving its name instead
// of a dump of its bytes.
void PrintTo(const LyricCase& c, std::ostream* os) { *os << c.name; }

class LyricNodes : public ::testing::TestWithParam<LyricCase> {};

TEST_P(LyricNodes, AreTheSongsSyllablesInFileOrder) {
    const LyricCase& c = GetParam();
    Extraction got = extract(smf(c.tracks), c.mode);
    EXPECT_EQ(got.nodes, c.expected);
    // A song without words has to give a null pointer, as in OtherModeFindsNoLyrics.
    EXPECT_EQ(got.gotList, !c.expected.empty());
}

// 60,000,000 / 500,000 microseconds is 120 beats a minute. It fills track 0, so the tracks listed
// after it count from 1.
const Bytes kConductor = track({tempo(0, 500000), endOfTrack()});

// Deltas add up to ticks, and a node ends where the next one in the list starts. In KaraokeTwinkle
// "\\Twin" at 480 becomes a "/" node that starts and ends at 480, then "Twin" up to 480 + 40 =
// 520; "Little" at 520 + 440 = 960 is last and ends at its own start. The list follows the file,
// not time, so in LyricModeTrackByTrack "b" starts at 200 and ends at 100, the start of the next
// track's "a". In LyricModeLineMarks "Ein\nmal" at 70 and the lone LF at 80 together give "Ein
// mal\r" and a "/" node.
INSTANTIATE_TEST_SUITE_P(
    Cases, LyricNodes,
    ::testing::Values(
        LyricCase{
            "KaraokeTwinkle",
            {kConductor, track({text(0, "@KMIDI KARAOKE FILE"), endOfTrack()}),
             track({text(480, "\\Twin"), text(40, "kle"), text(440, "/Little"), endOfTrack()})},
            ".KAR",
            {{480, 480, "/"}, {480, 520, "Twin"}, {520, 960, "kle"}, {960, 960, "/"}, {960, 960, "Little"}}},
        LyricCase{"KaraokeBreakInsideATextComesFirst",
                  {kConductor, track({text(100, "Star/")})},
                  ".kar",
                  {{100, 100, "/"}, {100, 100, "Star"}}},
        // "@" lines are file information; their tick still blocks later texts at that tick, in either track.
        LyricCase{
            "KaraokeAtLineHidesItsTick",
            {kConductor, track({text(10, "@TTwinkle"), text(0, "a")}), track({text(10, "b"), text(10, "c")})},
            ".KAR",
            {{20, 20, "c"}}},
        LyricCase{"KaraokeSecondTextAtSameTickIgnored",
                  {kConductor, track({text(300, "one"), text(0, "two"), text(1, "three")})},
                  ".KAR",
                  {{300, 301, "one"}, {301, 301, "three"}}},
        // Track 0's text at tick 10 neither sings nor blocks tick 10; track 3 is read past correctly.
        LyricCase{"KaraokeOnlyTracksOneAndTwo",
                  {track({text(10, "zero"), endOfTrack()}), track({text(10, "one")}),
                   track({text(40, "two")}),
                   track({text(20, "three"), raw(0, {0xC2, 0x05}), text(5, "four")})},
                  ".KAR",
                  {{10, 40, "one"}, {40, 40, "two"}}},
        // Texts at tick 0 and empty texts make no node; an empty one still takes its tick.
        LyricCase{
            "KaraokeTickZeroAndEmptyTexts",
            {kConductor, track({text(0, "title"), text(10, "")}), track({text(10, "x"), text(10, "y")})},
            ".KAR",
            {{20, 20, "y"}}},
        LyricCase{"KaraokeMarkerWordDropped",
                  {kConductor, track({text(5, "ZelHebrewLa"), text(5, "Do@"), lyric(5, "lyric")})},
                  ".KAR",
                  {{5, 5, "La"}}},
        LyricCase{
            "LyricModeMarkerWordAndRawTexts",
            {kConductor, track({lyric(0, "at zero"), lyric(50, "zelhebrew"), lyric(10, "ZELHEBREWLa"),
                                lyric(10, "LaZELHEBREW"), lyric(10, "/"), lyric(10, "@T"), text(10, "txt")})},
            ".MID",
            {{0, 50, "at zero"},
             {50, 60, ""},
             {60, 70, "La"},
             {70, 80, "LaZELHEBREW"},
             {80, 90, "/"},
             {90, 90, "@T"}}},
        LyricCase{"LyricModeTrackByTrack",
                  {kConductor, track({lyric(200, "b")}), track({lyric(100, "a")})},
                  ".mid",
                  {{200, 100, "b"}, {100, 100, "a"}}},
        // Information texts at tick 0 stay out, but a song may begin there with a text that starts a line;
        // as at any tick, only the first such text at tick 0 counts, in either words track.
        LyricCase{"KaraokeSongStartingAtTickZero",
                  {kConductor,
                   track({text(0, "@KMIDI KARAOKE FILE"), text(0, "Words by Jane"),
                          text(0, "@TMary Was A Little Lame"), text(0, "\\Ma"), text(0, "/again"),
                          text(120, "ry ")}),
                   track({text(0, "\\Ma"), text(120, "ry ")})},
                  ".KAR",
                  {{0, 0, "/"}, {0, 120, "Ma"}, {120, 120, "ry "}}},
        // With no words in tracks 1 and 2, they are taken from the track that holds the most: the first
        // track of a generated file, or the only track of a format-0 song.
        LyricCase{"KaraokeWordsInTheFirstTrack",
                  {track({tempo(0, 500000), text(0, "@KMIDI KARAOKE FILE"), text(0, "@TTwinkle"),
                          text(0, "\\Twin"), text(100, "kle, "), text(100, "/twin"), endOfTrack()}),
                   track({raw(0, {0xC0, 0x05}), raw(0, {0x90, 0x3C, 0x40}), raw(100, {0x80, 0x3C, 0x00})}),
                   track({raw(0, {0xC1, 0x21}), raw(0, {0x91, 0x30, 0x40}), raw(100, {0x81, 0x30, 0x00})})},
                  ".KAR",
                  {{0, 0, "/"}, {0, 100, "Twin"}, {100, 200, "kle, "}, {200, 200, "/"}, {200, 200, "twin"}}},
        LyricCase{"KaraokeWordsFromTheTrackHoldingMost",
                  {track({text(5, "Made by us"), endOfTrack()}), track({raw(0, {0xC0, 0x05})}), track({}),
                   track({text(10, "\\Hel"), text(10, "lo")}), track({text(7, "solo")})},
                  ".KAR",
                  {{10, 10, "/"}, {10, 20, "Hel"}, {20, 20, "lo"}}},
        // Line marks of sequencers: "/" or "\\" in front of a line's first syllable, CR or LF in front of
        // it or after its last one. They become "/" nodes and a closing CR.
        LyricCase{"LyricModeLineMarks",
                  {kConductor, track({lyric(10, "\\Hal"), lyric(10, "le"), lyric(10, "jah, "),
                                      lyric(10, "/Durch "), lyric(10, "die\r\n"), lyric(10, "\rNacht"),
                                      lyric(10, "Ein\nmal"), lyric(10, "\n"), lyric(10, "Star/")})},
                  ".MID",
                  {{10, 10, "/"},
                   {10, 20, "Hal"},
                   {20, 30, "le"},
                   {30, 40, "jah, "},
                   {40, 40, "/"},
                   {40, 50, "Durch "},
                   {50, 60, "die\r"},
                   {60, 60, "/"},
                   {60, 70, "Nacht"},
                   {70, 80, "Ein mal\r"},
                   {80, 90, "/"},
                   {90, 90, "Star/"}}},
        LyricCase{
            "OtherModeFindsNoLyrics", {kConductor, track({text(10, "kar"), lyric(10, "mid")})}, ".RMI", {}}),
    [](const ::testing::TestParamInfo<LyricCase>& param) { return param.param.name; });

// A file the walk cannot trust is refused whole: no list (its nodes freed), no end offset; a tempo read
// before the fault stays.
struct RefusedCase {
    const char* name;
    Bytes file;
    // 120 where the refusal comes before any tempo event is read, 150 where kFastConductor was
    // read first, so the value also shows how far the walk got.
    int tempo;
};
void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class RefusedFile : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedFile, GivesNoListAndNoOffset) {
    const RefusedCase& c = GetParam();
    // The mode selects which events become nodes, so the same fault is met once with text nodes
    // and once with lyric nodes collected from kSung, where the file has it.
    for (const char* mode : {".KAR", ".MID"}) {
        Extraction got = extract(c.file, mode);
        EXPECT_FALSE(got.gotList) << mode;
        EXPECT_EQ(got.endOffset, kUntouched) << mode;
        EXPECT_EQ(got.tempo, c.tempo) << mode;
    }
}

// 60,000,000 / 400,000 = 150 beats a minute, distinct from the 120 reported when no tempo was
// read.
const Bytes kFastConductor = track({tempo(0, 400000)});
// Lyrics that would be found in either mode, so a refusal has nodes to release.
const Bytes kSung = track({text(10, "Twin"), lyric(10, "kle")});

// The header is not adjusted to the chunks appended, so a case can announce three tracks and
// supply two. The head is taken by value and the caller's bytes stay as they are.
Bytes withTracks(Bytes head, std::initializer_list<Bytes> tracks) {
    for (const Bytes& t : tracks)
        put(head, t);
    return head;
}

// Each empty track is just an eight-byte chunk head with length 0. At 236 tracks the file is one
// past the 235 that AllTracksOfAFullTableAreRead gets through, so only the count can be the reason
// for the refusal.
Bytes manyEmptyTracks(std::uint16_t count) {
    Bytes file = header(1, count, 96);
    for (int i = 0; i < count; ++i)
        put(file, track({}));
    return file;
}

// Puts the events into the third track of a song whose first two are sound. By the time the fault
// is met, the tempo of 150 has been read and kSung has supplied words that must be released.
Bytes withCorruptTrack(Bytes events) {
    Bytes file = withTracks(header(1, 3, 96), {kFastConductor, kSung});
    put(file, std::string("MTrk"));
    // The chunk length matches the events exactly, so the fault lies inside the track and not in
    // its size.
    putBigEndian(file, std::uint32_t(events.size()), 4);
    put(file, events);
    // Bytes after the chunk must not be read as the rest of a cut-off event.
    put(file, Bytes(64, 0x20));
    return file;
}

// The cut-off cases work together with the filler after the chunk. MetaLengthBeyondTrack claims
// 0x20 = 32 bytes with two left in the track; the 64 filler bytes would supply the rest, so a walk
// bounded only by the file would accept it. In MetaLengthCutOff the high bit of 0x81 promises
// another length byte, and a filler 0x20 would complete it to 128 + 32 = 160. HeaderShorterThanSix
// only declares five bytes; the header still holds all six.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedFile,
    ::testing::Values(
        RefusedCase{"NotAMidiFile", concat({{'R', 'I', 'F', 'F'}, header(1, 1, 96)}), 120},
        RefusedCase{"HeaderShorterThanSix", withTracks(header(1, 2, 96, 5), {kFastConductor, kSung}), 120},
        // Extra header bytes are read as the first track's id.
        RefusedCase{"HeaderOfEightBytes",
                    withTracks(concat({header(1, 2, 96, 8), {0, 0}}), {kFastConductor, kSung}), 120},
        RefusedCase{"FormatZeroWithTwoTracks", withTracks(header(0, 2, 96), {kFastConductor, kSung}), 120},
        RefusedCase{"NoTracks", header(1, 0, 96), 120},
        RefusedCase{"TrackCountHighByteTwo", withTracks(header(1, 0x0201, 96), {kFastConductor}), 120},
        RefusedCase{"MoreTracksThanTheTable", manyEmptyTracks(236), 120},
        RefusedCase{"TimeCodeDivision", smf({kFastConductor, kSung}, 0xE728), 120},
        RefusedCase{"TrackMissing", withTracks(header(1, 3, 96), {kFastConductor, kSung}), 150},
        RefusedCase{"WrongTrackId",
                    withTracks(header(1, 3, 96), {kFastConductor, kSung, {'M', 'T', 'r', 'x', 0, 0, 0, 0}}),
                    150},
        RefusedCase{
            "TrackLongerThanFile",
            concat({header(1, 3, 96), kFastConductor, kSung, {'M', 'T', 'r', 'k', 0x7F, 0xFF, 0xFF, 0xF0}}),
            150},
        RefusedCase{"MetaLengthBeyondTrack", withCorruptTrack({0x00, 0xFF, 0x05, 0x20, 'a', 'b'}), 150},
        RefusedCase{"MetaLengthCutOff", withCorruptTrack({0x00, 0xFF, 0x05, 0x81}), 150},
        RefusedCase{"MetaTypeMissing", withCorruptTrack({0x00, 0xFF}), 150},
        RefusedCase{"SysexWithoutEnd", withCorruptTrack({0x00, 0xF0, 0x43, 0x10, 0x4C}), 150},
        RefusedCase{"DeltaCutOff", withCorruptTrack({0x00, 0x90, 0x3C, 0x40, 0x81}), 150},
        RefusedCase{"DeltaWithoutEvent", withCorruptTrack({0x00, 0x90, 0x3C, 0x40, 0x00}), 150},
        RefusedCase{"NoteCutOff", withCorruptTrack({0x00, 0x90, 0x3C}), 150},
        RefusedCase{"RunningStatusNoteCutOff", withCorruptTrack({0x00, 0x90, 0x3C, 0x40, 0x00, 0x3E}), 150},
        RefusedCase{"ProgramChangeCutOff", withCorruptTrack({0x00, 0xC0}), 150},
        RefusedCase{"SongPositionCutOff", withCorruptTrack({0x00, 0xF2, 0x01}), 150}),
    [](const ::testing::TestParamInfo<RefusedCase>& param) { return param.param.name; });

// 24 is the smallest division taken as written; 0 and 23 become 96. A value with its top bit set
// counts time code frames instead of ticks per quarter note, so 0x7FFF still gives a list and
// 0x8000 does not, though LyricDivision() reports both unchanged.
TEST(LyricDivision, SmallValuesReadAsNinetySixAndTimeCodeIsStoredThenRefused) {
    const struct {
        std::uint16_t inFile;
        std::uint16_t division;
        bool list;
    } cases[] = {{0, 96, true},          {23, 96, true},          {24, 24, true},         {480, 480, true},
                 {0x7FFF, 0x7FFF, true}, {0x8000, 0x8000, false}, {0xE250, 0xE250, false}};
    for (const auto& c : cases) {
        Extraction got = extract(smf({kConductor, track({lyric(10, "la")})}, c.inFile), ".MID");
        EXPECT_EQ(LyricDivision(), c.division) << c.inFile;
        EXPECT_EQ(got.gotList, c.list) << c.inFile;
    }
}

// The four tracks each show a different part of the table: track 0 supplies defaults, track 1
// overrides them, track 2 inherits them and joins its texts, and track 3 has texts too long to
// keep whole. The ".RMI" mode collects no words, so the text events are free to become track text.
TEST(TrackInformation, IsCollectedPerTrackAndInheritsFromTrackZero) {
    const Bytes file = smf({
        track({meta(0, 0x00, {1, 2}), meta(0, 0x02, "(c) Us"), meta(0, 0x03, "Conductor"),
               meta(0, 0x58, {4, 2, 24, 8}), tempo(0, 500000), tempo(960, 400000), meta(0, 0x51, ""),
               endOfTrack()}),
        track({tempo(0, 300000), text(0, "first"), text(0, "second"), meta(0, 0x03, "Melody"),
               meta(0, 0x58, {6, 3, 24, 8}), raw(0, {0xC3, 0x00}), raw(10, {0x93, 0x3C, 0x40}),
               raw(10, {0xC3, 0x00}), meta(0, 0x02, "(c) Them"), endOfTrack()}),
        track({raw(0, {0xC5, 0x10}), raw(0, {0x95, 0x3C, 0x40}), text(0, std::string(250, 'x')), text(0, "a"),
               text(0, "b"), endOfTrack()}),
        track({text(0, std::string(300, 'y')), meta(0, 0x03, std::string(300, 'n'))}),
    });
    // The working copy of a performance file goes on with the recording after the last track.
    Extraction got = extract(concat({file, {'Q', 'x', 'p', 'f', 0, 0, 0, 4, 1, 2, 3, 4}}), ".RMI");
    // No list here does not mean a refusal: no words were sought, and the end offset below is
    // written as for any accepted file.
    EXPECT_FALSE(got.gotList);
    // Track 0 gives 500,000 (120) and later 400,000 (150), and its empty tempo event changes
    // nothing. The 300,000 in track 1, which would be 200, is not used.
    EXPECT_EQ(got.tempo, 150);
    // The offset stops at the end of the last track, 12 bytes before the end of the file written,
    // which is where the appended recording begins.
    EXPECT_EQ(got.endOffset, file.size());

    const auto& info = TrackInfoTable();
    EXPECT_EQ(info[0].sequence, 3);
    EXPECT_EQ(info[0].copyright, "(c) Us");
    EXPECT_EQ(info[0].name, "Conductor");
    // The second data byte is a power of two: {4, 2} is 4 over 2^2 = 4, and track 1's {6, 3} is 6
    // over 2^3 = 8.
    EXPECT_EQ(info[0].timeSignature, "4/4");
    // 255 means that no program change was seen, and likewise no channel event for the channel
    // below. Track 0 holds only meta events.
    EXPECT_EQ(info[0].initialProgram, 255);
    EXPECT_EQ(info[0].channel, 255);

    EXPECT_EQ(info[1].text, "first\r\n\tsecond");
    EXPECT_EQ(info[1].name, "Melody");
    EXPECT_EQ(info[1].copyright, "(c) Them");
    EXPECT_EQ(info[1].timeSignature, "6/8");
    // Program 0 is a real value and has to stay distinct from the 255 of a track without a program
    // change.
    EXPECT_EQ(info[1].initialProgram, 0);
    EXPECT_EQ(info[1].currentProgram, 0);
    EXPECT_EQ(info[1].channel, 3);
    // A second program change sets this even when it selects the same program: both events in
    // track 1 choose program 0.
    EXPECT_TRUE(info[1].severalPrograms);

    EXPECT_EQ(info[2].copyright, "(c) Us");
    EXPECT_EQ(info[2].timeSignature, "4/4");
    EXPECT_EQ(info[2].initialProgram, 16);
    EXPECT_EQ(info[2].currentProgram, 16);
    EXPECT_EQ(info[2].channel, 5);
    EXPECT_FALSE(info[2].severalPrograms);
    // Joined texts stay below 252 characters: "b" would take the text past the limit.
    EXPECT_EQ(info[2].text, std::string(250, 'x') + "\r\n\ta");

    // A single text of 252 characters or more is not kept; names are cut to 255.
    EXPECT_EQ(info[3].text, "");
    EXPECT_EQ(info[3].name, std::string(255, 'n'));
}

// An unusable value leaves the default in place: a tempo of zero, which cannot be divided by, and
// a two-byte tempo both keep 120, and a lone numerator gives no time signature. A tempo of 1
// microsecond gives 60,000,000 / 1. The denominator 2^40 = 1099511627776 does not fit 32 bits, so
// the power has to be computed in a wider type.
TEST(TrackInformation, TempoAndTimeSignatureValues) {
    const struct {
        const char* name;
        Bytes event;
        int tempo;
        const char* timeSignature;
    } cases[] = {
        {"whole-note denominator", meta(0, 0x58, {3, 0}), 120, "3/1"},
        {"huge denominator", meta(0, 0x58, {7, 40}), 120, "7/1099511627776"},
        {"time signature without denominator", meta(0, 0x58, {5}), 120, ""},
        {"tempo of zero", tempo(0, 0), 120, ""},
        {"shortest tempo", tempo(0, 1), 60000000, ""},
        {"tempo cut short", meta(0, 0x51, {0x07, 0x21}), 120, ""},
    };
    for (const auto& c : cases) {
        Extraction got = extract(smf({track({c.event, endOfTrack()})}), ".MID");
        EXPECT_EQ(got.tempo, c.tempo) << c.name;
        EXPECT_EQ(TrackInfoTable()[0].timeSignature, c.timeSignature) << c.name;
    }
}

TEST(TrackInformation, IsResetByTheNextFile) {
    extract(smf({track({meta(0, 0x03, "Old"), raw(0, {0xC1, 0x07})})}), ".MID");
    // Stops the test unless the first file really filled the entry; otherwise the empty name below
    // would prove nothing.
    ASSERT_EQ(TrackInfoTable()[0].name, "Old");
    extract(smf({track({endOfTrack()})}), ".MID");
    EXPECT_EQ(TrackInfoTable()[0].name, "");
    // The second file has no channel events, so 255 can only come from the reset. Without it,
    // program 7 and channel 1 of the first file would still stand.
    EXPECT_EQ(TrackInfoTable()[0].initialProgram, 255);
    EXPECT_EQ(TrackInfoTable()[0].channel, 255);
}

// The text events that fill the text field in ".RMI" mode must stay out of it here, whatever track
// they stand in and whether or not they can serve as words: "conductor" in track 0, "title" at
// tick 0, "x" at tick 10 in track 3.
TEST(TrackInformation, KaraokeTextsNeverBecomeTrackText) {
    extract(
        smf({track({text(0, "conductor")}), track({text(0, "title")}), track({}), track({text(10, "x")})}),
        ".KAR");
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(TrackInfoTable()[std::size_t(i)].text, "") << i;
}

TEST(TrackWalk, RunningStatusCarriesIntoTheNextTrack) {
    // Track 1 leaves channel pressure (one data byte) as the running status; track 2 starts with a
    // running-status event. Read with a fresh status it would take two bytes and lose step.
    Extraction got = extract(
        smf({kConductor, track({raw(0, {0xD0, 0x10})}), track({raw(0, {0x20}), lyric(16, "A")})}), ".MID");
    // With two data bytes the walk would take 0x10, the lyric's delta of 16, as the second one and
    // then read 0xFF as part of a delta. Tick 16 shows that it stayed in step.
    EXPECT_EQ(got.nodes, (std::vector<Node>{{16, 16, "A"}}));
}

// The second program change is the single byte 0x07 under the running status 0xC4. It takes one
// data byte, not two, and it must not replace 5 as the initial program.
TEST(TrackWalk, ProgramChangesByRunningStatusStayInStep) {
    Extraction got = extract(smf({track({raw(0, {0xC4, 0x05}), raw(0, {0x07}), lyric(10, "A")})}), ".MID");
    EXPECT_EQ(got.nodes, (std::vector<Node>{{10, 10, "A"}}));
    EXPECT_EQ(TrackInfoTable()[0].initialProgram, 5);
    EXPECT_EQ(TrackInfoTable()[0].channel, 4);
    EXPECT_TRUE(TrackInfoTable()[0].severalPrograms);
}

// The data bytes are chosen so that a wrong length shows. The sysex holds 0xFF 0x05, which looks
// like a lyric event but must be skipped up to 0xF7. 0xF1 and 0xF3 take one data byte, 0xF2 two,
// and 0xF8 and 0xFE none; stopping short would leave an 0xFF to be read as part of the next delta.
TEST(TrackWalk, SystemEventsAreSkippedByTheirLengths) {
    Extraction got = extract(
        smf({track({raw(0, {0xF0, 0x7E, 0xFF, 0x05, 0xF7}), raw(0, {0xF1, 0xFF}), raw(0, {0xF2, 0xFF, 0xFF}),
                    raw(0, {0xF3, 0xFF}), raw(0, {0xF8}), raw(0, {0xFE}), lyric(10, "A")})}),
        ".MID");
    EXPECT_EQ(got.nodes, (std::vector<Node>{{10, 10, "A"}}));
}

// 235 tracks fill the table to its last index, 234. The words stand in the last track, so finding
// them shows that the empty tracks before it were walked and none was dropped.
TEST(TrackWalk, AllTracksOfAFullTableAreRead) {
    Bytes file = header(1, 235, 96);
    for (int i = 0; i < 234; ++i)
        put(file, track({}));
    put(file, track({meta(0, 0x03, "Last"), lyric(1, "end")}));
    Extraction got = extract(file, ".MID");
    EXPECT_EQ(got.nodes, (std::vector<Node>{{1, 1, "end"}}));
    EXPECT_EQ(got.endOffset, file.size());
    EXPECT_EQ(TrackInfoTable()[234].name, "Last");
}

// Chunks of other programs between the tracks are passed over: they are neither tracks nor refused.
TEST(TrackWalk, ChunksOfOtherProgramsArePassedOver) {
    // The header counts two tracks although three chunks follow it. The foreign chunk takes no
    // table index either, so "Words" is entry 1.
    const Bytes file = concat({header(1, 2, 96),
                               track({tempo(0, 400000)}),
                               {'J', 'u', 'n', 'k', 0, 0, 0, 2, 1, 2},
                               track({meta(0, 0x03, "Words"), lyric(10, "la")})});
    Extraction got = extract(file, ".MID");
    EXPECT_EQ(got.nodes, (std::vector<Node>{{10, 10, "la"}}));
    EXPECT_EQ(got.tempo, 150);
    EXPECT_EQ(got.endOffset, file.size());
    EXPECT_EQ(TrackInfoTable()[1].name, "Words");

    // One that runs past the end of the file leaves the tracks after it missing.
    EXPECT_FALSE(
        extract(concat({header(1, 2, 96), track({}), {'J', 'u', 'n', 'k', 0, 0, 0, 9, 1}}), ".MID").gotList);
}

// A path that cannot be read still resets the tempo to 120 but leaves the offset alone. A folder
// given as the path is treated as having no list, too.
TEST(ExtractLyrics, MissingFileGivesNoList) {
    int tempo = 0;
    std::uint32_t offset = kUntouched;
    EXPECT_EQ(ExtractLyrics("/nonexistent/song.mid", ".KAR", tempo, offset), nullptr);
    EXPECT_EQ(tempo, 120);
    EXPECT_EQ(offset, kUntouched);
    TempFolder folder;
    EXPECT_EQ(ExtractLyrics(folder.path(), ".KAR", tempo, offset), nullptr);
}

}  // namespace
}  // namespace lyrovia::song
