// The inspector run as a program, on the demo songs and on files it must refuse.
#include "json_reader.h"
#include "test_support.h"

#include "platform/core/wave_format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <set>

using namespace lyrovia::testing;

namespace {

const std::string kInspect = std::string(LYROVIA_PROGRAM_DIR) + "/lyrovia-inspect";
const std::string kSamples = std::string(LYROVIA_SOURCE_DIR) + "/samples/";

// Runs the inspector with --json ahead of the given arguments and parses its standard output
// strictly, so malformed output throws and fails the calling test. The run is handed over before
// parsing, which keeps its exit code and error text available to a caller that catches the
// exception.
Json inspectJson(const std::vector<std::string>& arguments, RunResult* run = nullptr,
                 const std::vector<std::string>& environment = {}) {
    std::vector<std::string> command{kInspect, "--json"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    RunResult result = runProgram(command, environment);
    if (run) *run = result;
    return JsonReader::parse(result.out);
}

// midicsv serves as an independent reader of the same file. A failing exit code is recorded as a
// test failure but does not stop the caller, which goes on with whatever was printed.
std::vector<CsvRecord> midicsvOf(const std::string& path) {
    RunResult csv = runProgram({"midicsv", path});
    EXPECT_EQ(csv.exitCode, 0) << csv.err;
    return parseMidicsv(csv.out);
}

// The tempo in effect at the end of the first track, read independently of our code.
int lastTempoOfFirstTrack(const std::vector<CsvRecord>& records) {
    // A song without a tempo event plays at 120 beats a minute by the MIDI standard. Events hold
    // microseconds per quarter note, and the division drops the fraction: 500000 gives 120, and
    // 700000 gives 85, not 86. A later event replaces an earlier one.
    int tempo = 120;
    for (const auto& r : records)
        if (r.track == 1 && r.type == "Tempo") tempo = 60000000 / std::stoi(r.fields.at(0));
    return tempo;
}

// The parameter is a bare file name inside the samples folder, so each test prepends kSamples to
// it.
class DemoSong : public ::testing::TestWithParam<std::string> {};

// Compares the JSON report of an untouched demo song with what midicsv says about the same file.
// Expected values are derived from that second reading instead of being written down per song, so
// a new sample needs no edits here as long as it has a melody on channel index 0 and more than 40
// lyric entries.
TEST_P(DemoSong, InspectorReportsTracksTempoAndTimedLyrics) {
    const std::string path = kSamples + GetParam();
    RunResult run;
    Json report = inspectJson({path}, &run);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(run.err.empty()) << run.err;
    EXPECT_TRUE(report["ok"].flag);
    EXPECT_EQ(report["conversion"]["error"].text, "");
    EXPECT_EQ(report["conversion"]["added_tracks"].integer(), 0);

    auto source = midicsvOf(path);
    // Working copy: the conductor, then one track per channel the song uses, in channel order.
    std::set<int> sourceChannels;
    // The set both removes duplicates and sorts the channels, which gives the order the working
    // copy's tracks are expected in.
    for (const auto& r : source)
        if (isChannelEvent(r)) sourceChannels.insert(std::stoi(r.fields.at(0)));
    const Json& tracks = report["working_copy"]["tracks"];
    // Fatal on a mismatch, because the loop below indexes the tracks by this count. The extra one
    // is the conductor, which has a null channel.
    ASSERT_EQ(tracks.items.size(), sourceChannels.size() + 1);
    EXPECT_TRUE(tracks[0]["channel"].isNull());
    std::size_t index = 1;
    for (int channel : sourceChannels) {
        EXPECT_EQ(tracks[index]["channel"].integer(), channel);
        EXPECT_GT(tracks[index]["events"].integer(), 0);
        // The report leaves the key out for a track without a fault, so its absence is tested, not
        // an empty string.
        EXPECT_FALSE(tracks[index].has("fault"));
        ++index;
    }

    EXPECT_EQ(report["song_tempo"].integer(), lastTempoOfFirstTrack(source));
    // The first midicsv record is the file header, whose fields are format, track count and
    // division.
    EXPECT_EQ(report["lyric_division"].integer(), std::stoi(source.at(0).fields.at(2)));
    EXPECT_GT(report["end_of_tracks_offset"].integer(), 0);
    EXPECT_FALSE(report["retry_used"].flag);
    EXPECT_FALSE(report["track_info"].items.empty());

    // Every sung syllable sits on the start of a melody note (channel index 0) and the list runs in time.
    std::set<std::uint32_t> melodyStarts;
    // A note-on with velocity 0 means note-off in MIDI, so those records are not starts.
    // Comparison is on text because the fields are kept as strings.
    for (const auto& r : source)
        if (r.type == "Note_on_c" && r.fields.at(0) == "0" && r.fields.at(2) != "0")
            melodyStarts.insert(r.tick);
    const Json& lyrics = report["lyrics"];
    // Without a minimum count, an empty lyric list would pass the loop below unnoticed.
    ASSERT_GT(lyrics.items.size(), 40u);
    long long previous = 0;
    for (std::size_t i = 0; i < lyrics.items.size(); ++i) {
        const Json& node = lyrics[i];
        long long start = node["start_tick"].integer();
        EXPECT_GT(start, 0);
        EXPECT_GE(start, previous);
        previous = start;
        // Entries must join without gaps: one ends on the tick where its successor starts. The
        // last has no successor, so its end is not checked.
        if (i + 1 < lyrics.items.size()) {
            EXPECT_EQ(node["end_tick"].integer(), lyrics[i + 1]["start_tick"].integer());
        }
        // An entry that is just "/" is excused from falling on a melody note, though its start and
        // end ticks are still checked above.
        if (node["text"].text != "/") {
            EXPECT_TRUE(melodyStarts.count(std::uint32_t(start))) << node["text"].text;
        }
    }
}

// Converts a song, keeps the working copy and reads both files with midicsv. Besides matching
// events, the copy must give no message at all on midicsv's error stream, which is stricter than a
// zero exit code.
TEST_P(DemoSong, WorkingCopyReadsCleanlyInMidicsvWithEveryChannelEventAtItsTick) {
    TempDir dir;
    const std::string path = kSamples + GetParam();
    const std::string copy = dir.file("working.mid");
    RunResult run;
    Json report = inspectJson({"--working-copy", copy, path}, &run);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(report["conversion"]["kept_at"].text, copy);

    RunResult check = runProgram({"midicsv", copy});
    EXPECT_EQ(check.exitCode, 0);
    EXPECT_EQ(check.err, "");

    // Turns channel events into comparable rows of tick, type and fields. The track number is left
    // out on purpose, since conversion regroups events by channel. Sorting makes the order within
    // the files irrelevant; ticks sort as text, so "100" comes before "20", which is harmless
    // because both lists are sorted alike. Repeated events stay in the list, so losing one of two
    // identical notes still shows.
    auto channelEvents = [](const std::vector<CsvRecord>& records) {
        std::vector<std::vector<std::string>> events;
        for (const auto& r : records) {
            if (!isChannelEvent(r)) continue;
            std::vector<std::string> event{std::to_string(r.tick), r.type};
            event.insert(event.end(), r.fields.begin(), r.fields.end());
            events.push_back(event);
        }
        std::sort(events.begin(), events.end());
        return events;
    };
    auto before = channelEvents(midicsvOf(path));
    auto after = channelEvents(parseMidicsv(check.out));
    // Two empty lists would compare equal, so the source must have events for the comparison to
    // mean something.
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(before, after);
}

// Every demo song in the samples folder; a new one is checked as soon as it is committed.
std::vector<std::string> demoSongs() {
    // Extensions are matched in lower case exactly. The names are sorted because directory
    // iteration has no defined order, and the order of the generated tests should not vary between
    // machines.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(kSamples)) {
        auto extension = entry.path().extension().string();
        if (extension == ".kar" || extension == ".mid") names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// GoogleTest accepts just letters, digits and underscores in these names and needs them to be
// unique, so "twinkle_twinkle.kar" becomes "twinkle_twinkle_kar". Two samples that differ in
// punctuation alone would collide. The cast is needed because isalnum is undefined for negative
// char values.
INSTANTIATE_TEST_SUITE_P(Samples, DemoSong, ::testing::ValuesIn(demoSongs()), [](const auto& param) {
    std::string name = param.param;
    std::replace_if(
        name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
});

// The parameterised tests run on whatever the folder holds, so they would still pass if all songs
// of one kind disappeared. This test notices that.
TEST(DemoSongs, BothKindsArePresent) {
    auto names = demoSongs();
    EXPECT_TRUE(std::any_of(names.begin(), names.end(), [](const auto& n) { return n.ends_with(".kar"); }));
    EXPECT_TRUE(std::any_of(names.begin(), names.end(), [](const auto& n) { return n.ends_with(".mid"); }));
}

// One row of the mode table: a sample is copied under another name, and the modes tried, the mode
// that gave lyrics and the retry flag are then compared.
struct ModeCase {
    const char* sample;
    const char* copiedAs;
    std::vector<std::string> modesTried;
    const char* lyricsMode;  // nullptr: no list
    bool retryUsed;
};

// The bytes stay the same while the name changes, so differences come from the extension alone,
// whose letter case must not matter. "Song.MIDI" starts in .MID, finds nothing and succeeds in
// .KAR, which counts as a retry. "grace.pfc" also goes through two modes, yet its retry flag stays
// false. An .rmi name gets one attempt and no second mode, so even a song with lyrics yields none.
TEST(InspectorModes, ExtensionChoosesTheModeAndTheOtherModeIsTriedWithoutAsking) {
    const ModeCase cases[] = {
        {"twinkle_twinkle.kar", "song.kar", {".KAR"}, ".KAR", false},
        {"twinkle_twinkle.kar", "Song.MIDI", {".MID", ".KAR"}, ".KAR", true},
        {"amazing_grace.mid", "grace.Kar", {".KAR", ".MID"}, ".MID", true},
        {"twinkle_twinkle.kar", "song.rmi", {".RMI"}, nullptr, false},
        {"amazing_grace.mid", "grace.pfc", {".KAR", ".MID"}, ".MID", false},
        {"twinkle_twinkle.kar", "song.pFc", {".KAR"}, ".KAR", false},
    };
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.copiedAs);
        const std::string copy = dir.file(c.copiedAs);
        writeFile(copy, readFile(kSamples + c.sample));
        RunResult run;
        Json report = inspectJson({copy}, &run);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        std::vector<std::string> tried;
        for (const auto& mode : report["modes_tried"].items)
            tried.push_back(mode.text);
        // The whole list is compared, so an additional attempt or a different order fails as well
        // as a missing one.
        EXPECT_EQ(tried, c.modesTried);
        EXPECT_EQ(report["retry_used"].flag, c.retryUsed);
        if (c.lyricsMode) {
            EXPECT_EQ(report["lyrics_mode"].text, c.lyricsMode);
            EXPECT_FALSE(report["lyrics"].items.empty());
        } else {
            // With no mode successful, lyrics_mode is present but null; a missing key would throw
            // in the reader.
            EXPECT_TRUE(report["lyrics_mode"].isNull());
            EXPECT_TRUE(report["lyrics"].items.empty());
            // Without lyrics the rest of the song is still read.
            EXPECT_FALSE(report["track_info"].items.empty());
            EXPECT_EQ(report["lyric_division"].integer(), 480);
        }
    }

    // Uses the copy the loop left in the folder to check that the plain text output mentions the
    // retry too.
    RunResult text = runProgram({kInspect, dir.file("Song.MIDI")});
    EXPECT_NE(text.out.find("retry in .KAR"), std::string::npos) << text.out;
}

// Appends a bare wave header to a song and checks that reading stops where the tracks end. The
// reported offset must equal the song's own length, not the file's.
TEST(InspectorModes, PerformanceLyricsComeFromTheFileAndEndBeforeItsRecording) {
    TempDir dir;
    const std::string song = readFile(kSamples + std::string("twinkle_twinkle.kar"));
    const std::string performance = dir.file("take.pfc");
    // The explicit length of 12 is needed because the literal holds zero bytes; without it the
    // string would end after "RIFF" and one more byte.
    writeFile(performance, song + std::string("RIFF\x04\x00\x00\x00WAVE", 12));
    RunResult run;
    Json report = inspectJson({performance}, &run);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(report["kind"].text, "performance");
    EXPECT_EQ(report["end_of_tracks_offset"].integer(), static_cast<long long>(song.size()));
    EXPECT_EQ(report["lyrics_mode"].text, ".KAR");
    EXPECT_EQ(report["working_copy"]["tracks"].items.size(), 6u);
}

// A performance as the program saves it: the song, then the voice's wave file in a "Qxpf" chunk with a
// little-endian size and a pad byte after odd data.
std::string performanceOf(const std::string& song, std::uint32_t dataBytes) {
    // Builds the expected layout by hand so that the inspector is checked against bytes it did not
    // write. For 22050 data bytes the wave is 22094 bytes with its header, stored as 4E 56 00 00.
    // The pad byte depends on the size of the whole wave, and it is not counted in the stored
    // size.
    const auto header = lyrovia::pcmWaveFileHeader(lyrovia::makePcmFormat(22050, 1, 16), dataBytes);
    const std::string wave = std::string(header.begin(), header.end()) + std::string(dataBytes, '\x11');
    const auto n = static_cast<std::uint32_t>(wave.size());
    std::string size;
    for (int i = 0; i < 4; ++i)
        size += char((n >> (8 * i)) & 0xFF);
    return song + "Qxpf" + size + wave + (n % 2 ? std::string(1, '\0') : "");
}

// Covers a whole chunk, a padded one and a cut one. The cut file keeps the 8-byte chunk header and
// 1000 bytes of the wave; 44 of those are the wave's header, so 956 data bytes remain and last 956
// / 44100 s. The declared size still reads 22094, which is how the report can tell that the chunk
// is incomplete.
TEST(InspectorModes, APerformancesVoiceChunkIsDescribedAsFarAsTheFileHoldsIt) {
    TempDir dir;
    const std::string song = readFile(kSamples + std::string("twinkle_twinkle.kar"));
    const std::string whole = performanceOf(song, 22050);
    struct Case {
        const char* what;
        std::string bytes;
        long long size, declared;
        bool complete, padded;
        long long dataBytes;
        double seconds;
    } cases[] = {
        {"half a second", whole, 22094, 22094, true, false, 22050, 0.5},
        {"odd size, padded", performanceOf(song, 11025), 11069, 11069, true, true, 11025, 0.25},
        {"cut short", whole.substr(0, song.size() + 8 + 1000), 1000, 22094, false, false, 956, 956.0 / 44100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(dir.file("take.pfc"), c.bytes);
        RunResult run;
        Json report = inspectJson({dir.file("take.pfc")}, &run);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const Json& voice = report["voice"];
        ASSERT_FALSE(voice.isNull());
        EXPECT_EQ(voice["offset"].integer(), static_cast<long long>(song.size()));
        EXPECT_EQ(voice["size"].integer(), c.size);
        EXPECT_EQ(voice["declared_size"].integer(), c.declared);
        EXPECT_EQ(voice["complete"].flag, c.complete);
        EXPECT_EQ(voice["padded"].flag, c.padded);
        EXPECT_EQ(voice["format"]["sample_rate"].integer(), 22050);
        EXPECT_EQ(voice["format"]["channels"].integer(), 1);
        EXPECT_EQ(voice["format"]["bits_per_sample"].integer(), 16);
        EXPECT_EQ(voice["data_bytes"].integer(), c.dataBytes);
        EXPECT_NEAR(voice["seconds"].number, c.seconds, 1e-6);
    }
    // The loop ends with the cut version in this file, so the whole one is written again before
    // the text output is checked.
    writeFile(dir.file("take.pfc"), whole);
    RunResult text = runProgram({kInspect, dir.file("take.pfc")});
    EXPECT_NE(text.out.find("Voice: chunk at offset " + std::to_string(song.size()) + ", 22094 bytes\n"),
              std::string::npos)
        << text.out;
    EXPECT_NE(text.out.find("PCM 22050 Hz, mono, 16 bits, 22050 bytes of sound, 0.50 s"), std::string::npos);
    // A song saved as .pfc without a voice: none.
    writeFile(dir.file("plain.pfc"), song);
    EXPECT_TRUE(inspectJson({dir.file("plain.pfc")})["voice"].isNull());
}

TEST(InspectorModes, FileTheExtractionRefusesIsStillReportedAsConverted) {
    // Time-code timing: the converter keeps it, the lyric extraction refuses the file.
    const std::string track("\x0A\xFF\x05\x02la\x00\xFF\x2F\x00", 10);
    // The division bytes E7 28 have the top bit set, which marks time code in a MIDI header: 25
    // frames a second with 40 ticks each. The literal needs its length of 21 because of the zero
    // bytes, and stops before the last byte of the track length, which is then appended from the
    // real track size, 10.
    const std::string song =
        std::string("MThd\0\0\0\x06\0\x01\0\x01\xE7\x28MTrk\0\0\0", 21) + char(track.size()) + track;
    TempDir dir;
    writeFile(dir.file("smpte.mid"), song);
    RunResult run;
    Json report = inspectJson({dir.file("smpte.mid")}, &run);
    // A refusal by the lyric extraction alone is not a failed run: the exit code stays 0, the
    // conductor track is listed, and the end offset is null.
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(report["working_copy"]["tracks"].items.size(), 1u);
    EXPECT_TRUE(report["end_of_tracks_offset"].isNull());
    EXPECT_TRUE(report["lyrics"].items.empty());
    RunResult text = runProgram({kInspect, dir.file("smpte.mid")});
    EXPECT_NE(text.out.find("refused"), std::string::npos) << text.out;
}

// Builds a file with a Lyrics3 v2 block before a 128-byte ID3v1 tag. The 40-byte lyrics used below
// give "LYR00040", and the block of 59 bytes, counted from "LYRICSBEGIN", is followed by "000059".
// The lyrics must stay under 100000 bytes, since their length has five digits.
std::string mp3WithLyrics(const std::string& lyrics) {
    std::string field = "LYR" + std::string(5 - std::to_string(lyrics.size()).size(), '0') +
                        std::to_string(lyrics.size()) + lyrics;
    std::string block = "LYRICSBEGIN" + field;
    std::string size = std::to_string(block.size());
    std::string tag = "TAG" + std::string(125, ' ');
    return std::string(400, '\0') + block + std::string(6 - size.size(), '0') + size + "LYRICS200" + tag;
}

// An upper-case extension must be recognised too. A line ends where the next one starts, hence 12
// to 15 seconds, and its text gains a closing "/".
TEST(InspectorMp3, ReportsTheTaggedLyricsInSecondsAndTheReadersCode) {
    TempDir dir;
    const std::string tagged = dir.file("tagged.MP3");
    writeFile(tagged, mp3WithLyrics("[00:12]Twinkle twinkle[00:15]little star"));
    RunResult run;
    Json report = inspectJson({tagged}, &run);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(report["kind"].text, "mp3");
    EXPECT_TRUE(report["read"].flag);
    ASSERT_EQ(report["lyrics"].items.size(), 2u);
    EXPECT_EQ(report["lyrics"][0]["start_seconds"].integer(), 12);
    EXPECT_EQ(report["lyrics"][0]["end_seconds"].integer(), 15);
    EXPECT_EQ(report["lyrics"][0]["text"].text, "Twinkle twinkle/");

    // An MP3 without tags is a normal result, not an error: the run exits with 0 and says so
    // through read and the code. Unreadable songs, in contrast, exit non-zero.
    const std::string bare = dir.file("bare.mp3");
    writeFile(bare, std::string(300, '\x55'));
    report = inspectJson({bare}, &run);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_FALSE(report["read"].flag);
    EXPECT_EQ(report["code"].integer(), -2);
    EXPECT_TRUE(report["lyrics"].items.empty());
}

// Each case creates its own obstacle at the path it is given. For the missing file, make does
// nothing.
struct RefusalCase {
    const char* name;
    std::string fileName;
    std::function<void(const std::string&)> make;
    std::string expectedStart;  // the message, to which the path is appended where the reader does so
};

// What a run left in a temporary folder: anything but the lock through which our processes keep each other's
// temporary files from a clean-up (an empty file that stays on purpose).
std::vector<std::string> leftBehind(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(".lyrovia-temp-", 0) != 0) names.push_back(name);
    }
    return names;
}

// Failure must be reported consistently: a non-zero exit code, a message on the error stream that
// names the path, and a JSON report that still parses and carries the same message. Cutting the
// sample in half leaves its header intact, so that case fails in the track data and not at the
// header check.
TEST(InspectorRefusals, UnreadableFilesExitNonZeroWithTheMessageAndLeaveNothingBehind) {
    TempDir dir;
    TempDir scratch;  // the inspector's temporary folder: must be empty again after every run
    const std::string sample = readFile(kSamples + std::string("amazing_grace.mid"));
    const RefusalCase cases[] = {
        {"not a MIDI file", "garbage.mid",
         [](const std::string& p) { writeFile(p, "This is not a song at all"); },
         "Error: Corrupt or invalid file :"},
        {"empty file", "empty.kar", [](const std::string& p) { writeFile(p, ""); },
         "Error: Corrupt or invalid file :"},
        {"truncated song", "half.mid",
         [&](const std::string& p) { writeFile(p, sample.substr(0, sample.size() / 2)); },
         "Error reading Track data, Corrupt or invalid file :"},
        {"missing file", "missing.mid", [](const std::string&) {}, "Cannot open "},
        {"a folder", "folder.mid", [](const std::string& p) { std::filesystem::create_directory(p); },
         "Cannot open "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(c.fileName);
        c.make(path);
        RunResult run;
        Json report;
        // Pointing TMPDIR at the scratch folder makes leftovers of this run visible. The reader
        // throws on broken JSON, so this also proves that a failed run prints a valid document.
        ASSERT_NO_THROW(report = inspectJson({path}, &run, {"TMPDIR=" + scratch.path()}));
        EXPECT_NE(run.exitCode, 0);
        // Searching backwards from position 0 can match just at the start, so this is a prefix
        // test.
        EXPECT_EQ(run.err.rfind("lyrovia-inspect: " + c.expectedStart, 0), 0u) << run.err;
        EXPECT_NE(run.err.find(path), std::string::npos) << run.err;
        EXPECT_FALSE(report["ok"].flag);
        EXPECT_EQ(report["error"].text.rfind(c.expectedStart, 0), 0u);

        RunResult text = runProgram({kInspect, path});
        EXPECT_NE(text.exitCode, 0);
        EXPECT_FALSE(text.err.empty());
        EXPECT_EQ(leftBehind(scratch.path()), std::vector<std::string>{});
    }
}

// Checks three things about the working copy: an ordinary run cleans it up, a requested one
// appears at the given path with nothing left in the temporary folder, and a request to write over
// the source is refused.
TEST(InspectorWorkingCopy, TemporaryFileIsRemovedAndKeptOnlyWhereAsked) {
    TempDir scratch, dir;
    const std::string song = kSamples + std::string("twinkle_twinkle.kar");
    RunResult run = runProgram({kInspect, song}, {"TMPDIR=" + scratch.path()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(leftBehind(scratch.path()), std::vector<std::string>{});

    const std::string kept = dir.file("kept.mid");
    run = runProgram({kInspect, "--working-copy", kept, song}, {"TMPDIR=" + scratch.path()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(leftBehind(scratch.path()), std::vector<std::string>{});
    EXPECT_EQ(readFile(kept).substr(0, 4), "MThd");

    // Keeping the working copy over the song itself would lose the song.
    const std::string own = dir.file("own.kar");
    // Works on a private copy, so that a regression here would destroy a temporary file and not
    // the sample.
    writeFile(own, readFile(song));
    run = runProgram({kInspect, "--working-copy", own, own});
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.err.find("replace the song itself"), std::string::npos) << run.err;
    // The message alone would not show that the refusal came before any writing, so the bytes are
    // compared as well.
    EXPECT_EQ(readFile(own), readFile(song));
}

// Exit code 2 is kept for a wrong command line: no file, an unknown option, or more than one file.
// The names are not created here, as the arguments alone must be enough to cause the refusal.
TEST(InspectorArguments, UsageErrorsExitWithTwo) {
    EXPECT_EQ(runProgram({kInspect}).exitCode, 2);
    EXPECT_EQ(runProgram({kInspect, "--bogus", "x.mid"}).exitCode, 2);
    EXPECT_EQ(runProgram({kInspect, "a.mid", "b.mid"}).exitCode, 2);
}

}  // namespace
