#include "description_parser.h"
#include "midi_writer.h"

#include "tools/inspect/tests/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace lyrovia::songgen;

namespace {

const std::string kHead = "title T\ndivision 480\ntime 4/4\ntempo 1 100\n";

struct FaultCase {
    const char* name;
    std::string text;
    int line;
    const char* message;
};

TEST(SongDescription, FaultsNameTheirLineAndWhatIsWrong) {
    const FaultCase cases[] = {
        {"unknown directive", kHead + "tempi 2 90\n", 5, "unknown directive \"tempi\""},
        {"bar check", kHead + "track M\nchannel 1\nnotes r:1 C4:2:la |\n", 7, "bar check failed"},
        {"not a pitch", kHead + "track M\nchannel 1\nnotes H4:1:la\n", 7, "\"H4\" is not a pitch"},
        {"octave far out of range", kHead + "track M\nchannel 1\nnotes D1374117808:1:la\n", 7,
         "is not a pitch"},
        {"duration off the tick grid", kHead + "track M\nchannel 1\nnotes C4:1/7:la\n", 7,
         "not a whole number"},
        {"syllable at tick 0", kHead + "track M\nchannel 1\nnotes C4:1:la\n", 7, "tick 0"},
        {"a rest cannot be sung", kHead + "track M\nchannel 1\nnotes r:1 r:1:la\n", 7, "rest"},
        {"marker inside a syllable", kHead + "track M\nchannel 1\nnotes r:1 C4:1:a/b\n", 7, "'/'"},
        {"pattern using itself", kHead + "pattern a @a\ntrack M\nchannel 1\nnotes @a\n", 8, "nest too deep"},
        {"repeats of repeats",
         kHead + "pattern a | |\npattern b @a*1000\npattern c @b*1000\ntrack M\nchannel 1\nnotes @c*1000\n",
         10, "too many tokens"},
        {"unknown pattern", kHead + "track M\nchannel 1\nnotes @nope\n", 7, "unknown pattern"},
        {"notes before the channel", kHead + "track M\nnotes r:1 C4:1:la\n", 6, "needs a \"channel\""},
        {"channel out of range", kHead + "track M\nchannel 17\n", 6, "from 1 to 16"},
        {"timing set after tracks", kHead + "track M\ndivision 96\n", 6, "must come before"},
        {"no tempo at bar 1", "title T\ntempo 2 90\ntrack M\nchannel 1\nnotes r:1 C4:1:la\n", 0,
         "tempo at bar 1"},
        {"two tracks with words",
         kHead + "track A\nchannel 1\nnotes r:1 C4:1:la\ntrack B\nchannel 2\nnotes r:1 C4:1:la\n", 0,
         "exactly one track"},
        {"no title", "tempo 1 90\ntrack M\nchannel 1\nnotes r:1 C4:1:la\n", 0, "\"title\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            parseDescription(c.text);
            ADD_FAILURE() << "accepted";
        } catch (const DescriptionError& error) {
            EXPECT_EQ(error.line(), c.line);
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
}

TEST(SongDescription, NotesPatternsTemposAndSyllablesLandOnTheirTicks) {
    Song song = parseDescription("title Waltz # a comment\n"
                                 "division 96\ntime 3/4\n"
                                 "tempo 1 90\ntempo 3:2 60\n"
                                 "pattern oom C3:1 r:2 |\n"
                                 "track Tune\nchannel 10\nlegato 50\nvelocity 70\n"
                                 "notes r:2 F#4:1:\\Hel- | Bb4+kick:1/2:lo v100 60:5/2:/world |\n"
                                 "track Bass\nchannel 2\nnotes @oom*3\n");
    ASSERT_EQ(song.tracks.size(), 2u);
    const Track& tune = song.tracks[0];
    EXPECT_EQ(tune.channel, 9);
    ASSERT_EQ(tune.notes.size(), 4u);
    EXPECT_EQ(tune.notes[0].tick, 192u);
    EXPECT_EQ(tune.notes[0].key, 66);
    EXPECT_EQ(tune.notes[0].length, 48u);
    EXPECT_EQ(tune.notes[0].velocity, 70);
    EXPECT_EQ(tune.notes[1].key, 70);
    EXPECT_EQ(tune.notes[2].key, 36);
    EXPECT_EQ(tune.notes[2].tick, 288u);
    EXPECT_EQ(tune.notes[3].tick, 336u);
    EXPECT_EQ(tune.notes[3].velocity, 100);

    ASSERT_EQ(tune.syllables.size(), 3u);
    EXPECT_TRUE(tune.syllables[0].newParagraph);
    EXPECT_TRUE(tune.syllables[0].wordContinues);
    EXPECT_EQ(tune.syllables[0].text, "Hel");
    EXPECT_EQ(tune.syllables[1].tick, 288u);
    EXPECT_TRUE(tune.syllables[2].newLine);
    EXPECT_FALSE(tune.syllables[2].newParagraph);

    EXPECT_EQ(song.tracks[1].notes.size(), 3u);
    ASSERT_EQ(song.tempos.size(), 2u);
    EXPECT_EQ(song.tempos[1].tick, 2 * 288u + 96u);
    EXPECT_EQ(song.endTick, 3 * 288u);  // the bass's third bar is the last
}

TEST(SongDescription, SyllableTextsFollowEachWordsConvention) {
    const std::string body = "title T\ntempo 1 100\ntrack M\nchannel 1\n"
                             "notes r:1 C4:1:\\Twin- C4:1:kle C4:1:star C4:1:/How~so C4:1:\\Up\n";
    for (auto layout : {std::string("karaoke"), std::string("lyrics")}) {
        SCOPED_TRACE(layout);
        Song song = parseDescription("words " + layout + "\n" + body);
        const auto& syllables = song.tracks[0].syllables;
        std::vector<std::string> texts;
        for (std::size_t i = 0; i < syllables.size(); ++i)
            texts.push_back(syllableText(song, syllables, i));
        if (layout == "karaoke")
            EXPECT_EQ(texts, (std::vector<std::string>{"\\Twin", "kle", " star", "/How so", "\\Up"}));
        else
            EXPECT_EQ(texts, (std::vector<std::string>{"Twin", "kle", " star\r", "How so\r", "Up\r"}));
    }
}

// The written files read back through midicsv, an independent reader.
TEST(SongFile, KaraokeWordsSitInTheirOwnSecondTrackAndLyricsInTheMelody) {
    const std::string body =
        "title Little\ninfo made here\ndivision 96\ntempo 1 100\ntempo 2 80\n"
        "track Tune\nchannel 1\nprogram 73\nnotes r:1 C4:1:\\Lit- D4:1:tle E4:1:/star | F4:4 |\n"
        "track Drums\nchannel 10\nnotes kick:4 |\n";
    lyrovia::testing::TempDir dir;
    for (auto layout : {std::string("karaoke"), std::string("lyrics")}) {
        SCOPED_TRACE(layout);
        auto bytes = writeMidiFile(parseDescription("words " + layout + "\n" + body));
        const std::string path = dir.file(layout + ".mid");
        lyrovia::testing::writeFile(path, std::string(bytes.begin(), bytes.end()));
        auto run = lyrovia::testing::runProgram({"midicsv", path});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, "");
        auto records = lyrovia::testing::parseMidicsv(run.out);
        ASSERT_FALSE(records.empty());
        EXPECT_EQ(records[0].fields, (std::vector<std::string>{"1", layout == "karaoke" ? "4" : "3", "96"}));

        std::vector<std::pair<std::uint32_t, std::string>> words;
        int wordsTrack = 0;
        for (const auto& r : records) {
            if ((r.type == "Text_t" && layout == "karaoke") || (r.type == "Lyric_t" && layout == "lyrics")) {
                words.emplace_back(r.tick, r.fields.at(0));
                wordsTrack = r.track;
            }
        }
        for (const auto& r : records) {
            if (r.track == wordsTrack && layout == "karaoke") {
                EXPECT_FALSE(lyrovia::testing::isChannelEvent(r));
            }
        }
        if (layout == "karaoke") {
            EXPECT_EQ(wordsTrack, 2);
            ASSERT_EQ(words.size(), 8u);
            EXPECT_EQ(words[0], std::make_pair(0u, std::string("@KMIDI KARAOKE FILE")));
            EXPECT_EQ(words[3], std::make_pair(0u, std::string("@TLittle")));
            EXPECT_EQ(words[4], std::make_pair(0u, std::string("@Imade here")));
            EXPECT_EQ(words[5], std::make_pair(96u, std::string("\\\\Lit")));
            EXPECT_EQ(words[7], std::make_pair(288u, std::string("/star")));
        } else {
            EXPECT_EQ(wordsTrack, 2);  // the melody, after the conductor
            ASSERT_EQ(words.size(), 3u);
            EXPECT_EQ(words[2], std::make_pair(288u, std::string("star\\015")));
        }
    }
}

}  // namespace

namespace {

// The committed karaoke demo, read independently: words in the second track and nowhere else, the
// information lines at tick 0, every sung syllable later and on a melody note.
TEST(DemoSongFile, KaraokeSongKeepsItsWordsInTheSecondTrack) {
    auto run = lyrovia::testing::runProgram(
        {"midicsv", std::string(LYROVIA_SOURCE_DIR) + "/samples/twinkle_twinkle.kar"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    auto records = lyrovia::testing::parseMidicsv(run.out);
    std::set<std::uint32_t> melodyStarts;
    for (const auto& r : records)
        if (r.type == "Note_on_c" && r.fields.at(0) == "0") melodyStarts.insert(r.tick);
    int sung = 0;
    std::vector<std::string> information;
    for (const auto& r : records) {
        if (r.type != "Text_t") continue;
        EXPECT_EQ(r.track, 2);
        const std::string& text = r.fields.at(0);
        if (text.starts_with("@")) {
            EXPECT_EQ(r.tick, 0u);
            information.push_back(text);
        } else {
            EXPECT_GT(r.tick, 0u);
            EXPECT_TRUE(melodyStarts.count(r.tick)) << text;
            ++sung;
        }
    }
    for (const auto& r : records) {
        if (r.track == 2) {
            EXPECT_FALSE(lyrovia::testing::isChannelEvent(r)) << r.type;
        }
    }
    EXPECT_GT(sung, 100);
    ASSERT_FALSE(information.empty());
    EXPECT_EQ(information[0], "@KMIDI KARAOKE FILE");
    EXPECT_NE(std::find(information.begin(), information.end(), "@LEnglish"), information.end());
}

}  // namespace
