// The session's performances on the fakes: a performance file loaded with its voice, a take saved as a
// performance file and loaded again, its song saved again, and saves that fail leaving the older file and
// the take as they were.
#include "app/session/control_states.h"
#include "app/session/song_session.h"
#include "app/tests/support/session_fixture.h"
#include "platform/fs/fs.h"
#include "platform/tests/file_size_limit.h"
#include "song/tests/lyrics_fixtures.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace lyrovia::gui {
namespace {

using namespace song::fixtures;
using messages::IDNO;

// Puts the lowest byte first whatever the host's byte order: 6001 is 0x1771 and becomes 71 17 00
// 00. The brace list keeps the zero bytes, where a C string would end at the first one.
std::string le32(std::uint32_t v) {
    return {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char(v >> 24)};
}

// Starts with RIFF and fills the rest by a formula, so a test can build the expected voice again
// from its length alone. The slow i / 253 term shifts the pattern as it goes on, which makes bytes
// read from a wrong offset show up. n must be at least 4, or the resize cuts into the tag.
std::string voiceOf(std::size_t n) {
    std::string v = "RIFF";
    v.resize(n, '\0');
    for (std::size_t i = 4; i < n; ++i)
        v[i] = char((i * 13 + i / 253) & 0xFF);
    return v;
}

// A tempo of 600000 microseconds to the quarter note is 100 beats a minute, so the 150 set in a
// later test is a real change.
std::string songBytes() {
    const Bytes b =
        smf({track({tempo(0, 600000), endOfTrack()}),
             track({lyric(0, "Twin"), raw(0, {0x90, 60, 100}), raw(96, {0x80, 60, 0}), lyric(0, "kle"),
                    raw(0, {0x90, 62, 100}), raw(96, {0x80, 62, 0}), endOfTrack()})},
            96);
    return std::string(b.begin(), b.end());
}

// The size field holds the voice's own length without the pad byte that brings an odd voice to an
// even end: 1001 bytes give a size of 1001 and a chunk of 8 + 1001 + 1 = 1010.
std::string chunk(const std::string& voice) {
    return "Qxpf" + le32(std::uint32_t(voice.size())) + voice +
           (voice.size() % 2 ? std::string(1, '\0') : "");
}

// A file that cannot be read gives a text no voice or song equals, so the comparison fails in the
// test instead of the helper throwing.
std::string readAll(const std::string& path) { return fs::readFile(path).value_or("<missing>"); }

class PerformanceSessionTest : public testing::SessionFixture {
protected:
    // controlStates sees nothing but the session state, so checkFiles gets its turn on that state
    // first.
    ControlStates controls() {
        session_.checkFiles();
        return controlStates(st());
    }

    // A song loaded with a take recorded over it and not saved yet.
    std::string recordTake(const std::string& voice) {
        // No recorder runs here: the state a take leaves behind is put together by hand, and only
        // after the open, since opening a song is free to reset it.
        session_.open(folder_.write("song.mid", songBytes()));
        const std::string take = prompts_.createTempFile("ZL");
        // The stream is a temporary that closes at the end of this statement, so the whole voice
        // is on disk before the session looks at it.
        std::ofstream(take, std::ios::binary) << voice;
        session_.state().RecordingTempPath = session_.state().RecordedVoicePath = take;
        session_.state().PerformanceUnsaved = true;
        return take;
    }
};

// Every row opens the same song bytes with another tail behind them, so the song part must come
// out equally long each time and only the voice may differ.
TEST_F(PerformanceSessionTest, APerformanceFileLoadsWithItsVoice) {
    const std::string song = songBytes();
    const std::string voice = voiceOf(6001);
    // The cut row keeps 3000 bytes, 8 of them header, so 2992 bytes of voice are still read. A
    // size of 0xFFFFFFF0 is held to the 6001 bytes that are there. The right tag with no voice
    // behind it is reported as a loss, while a foreign tag is passed over in silence and the file
    // counts as a plain song.
    struct Case {
        const char* name;
        std::string tail;  // behind the song part
        TFileLoadedType shown;
        std::string voice;  // read; empty: none
        bool told;          // the user hears why the voice is missing
    } cases[] = {
        {"a voice", chunk(voice), TFileLoadedType::performance, voice, false},
        {"a voice cut short", chunk(voice).substr(0, 3000), TFileLoadedType::performance,
         voice.substr(0, 3000 - 8), false},
        {"a size beyond the file", "Qxpf" + le32(0xFFFFFFF0u) + voice, TFileLoadedType::performance, voice,
         false},
        {"no voice chunk", "", TFileLoadedType::midiKaraoke, "", false},
        {"another chunk", "RIFF" + le32(4) + "WAVE", TFileLoadedType::midiKaraoke, "", false},
        {"a voice chunk without a voice", "Qxpf" + le32(6001), TFileLoadedType::midiKaraoke, "", true},
    };
    // Carries the temporary voice of one row into the next. It is empty after a row without a
    // voice, and the check for deletion is then skipped.
    std::string previousVoice;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompts_.texts.clear();
        // The row's name becomes the file name, so each round opens a different file while the
        // last one is still loaded.
        ASSERT_TRUE(session_.open(folder_.write(std::string(c.name) + ".pfc", song + c.tail)));
        ASSERT_TRUE(st().SongLoaded);
        EXPECT_EQ(st().MidiPartLength, song.size());
        if (!previousVoice.empty()) {
            EXPECT_FALSE(fs::fileExists(previousVoice)) << "the last file's voice goes";
        }
        const ControlStates shown = controls();
        EXPECT_EQ(shown.FileLoaded, c.shown);
        EXPECT_EQ(st().RecordedVoicePath.empty(), c.voice.empty());
        if (!c.voice.empty()) {
            // Compared inside EXPECT_TRUE so that a failure does not print thousands of binary
            // bytes.
            EXPECT_TRUE(readAll(st().RecordedVoicePath) == c.voice);
            EXPECT_NE(st().RecordedVoicePath.find(temps_.path()), std::string::npos) << "a temporary file";
            EXPECT_TRUE(shown.ClearPerfMenuItem);
            EXPECT_FALSE(shown.SavePerfMenuItem) << "saved already";
            EXPECT_FALSE(shown.TempoSlider) << "the voice was sung at this tempo";
        }
        // The split message of the song is not part of this; only a lost voice is told.
        EXPECT_EQ(prompts_.texts.size(), c.told ? 1u : 0u);
        if (c.told) {
            EXPECT_NE(prompts_.texts[0].find("cannot be read"), std::string::npos) << prompts_.texts[0];
        }
        previousVoice = st().RecordedVoicePath;
    }
    // Closing the song lets its voice go.
    session_.open(folder_.write("again.pfc", song + chunk(voice)));
    // A copy, because newSong clears the path in the state and the file could not be looked up
    // afterwards.
    const std::string last = st().RecordedVoicePath;
    ASSERT_TRUE(session_.newSong());
    EXPECT_FALSE(fs::fileExists(last));
    EXPECT_TRUE(st().RecordedVoicePath.empty());
}

// A full round trip: a take is saved through the dialog, the bytes on disk are checked, and then
// the session must stand as if the new file had been opened.
TEST_F(PerformanceSessionTest, ATakeIsSavedBehindItsSongAndTheFileLoadedAgain) {
    for (const std::size_t size : {1000u, 1001u}) {  // an odd voice takes a pad byte
        SCOPED_TRACE(size);
        const std::string voice = voiceOf(size);
        const std::string take = recordTake(voice);
        // With the key changed, the song part written may differ from songBytes(), so the checks
        // below take its length from MidiPartLength.
        session_.setKey(3);
        const std::string target = folder_.file("sung.pfc");
        prompts_.performanceNames = {target};
        prompts_.offeredPerformances.clear();
        ASSERT_TRUE(session_.savePerformance());
        // The dialog is offered the song's path without its extension: song.mid gives song.
        EXPECT_EQ(prompts_.offeredPerformances, std::vector<std::string>{folder_.path() + "/song"});
        EXPECT_TRUE(prompts_.texts.empty());

        const std::string saved = readAll(target);
        // At zero the chunk comparison below would start at the top of the file, so the test stops
        // here.
        ASSERT_GT(st().MidiPartLength, 0u);
        // For 1001 bytes of voice the file is 8 + 1001 + 1 = 1010 bytes longer than its song part,
        // for 1000 it is 1008.
        EXPECT_EQ(saved.size(), st().MidiPartLength + 8 + size + size % 2);
        EXPECT_TRUE(saved.substr(st().MidiPartLength) == chunk(voice));
        EXPECT_EQ(saved.substr(0, 4), "MThd");
        // Loaded again: the performance as saved, its voice read back from the file.
        EXPECT_EQ(st().SongPath, target);
        EXPECT_FALSE(st().PerformanceUnsaved);
        EXPECT_FALSE(st().SongChanged);
        EXPECT_FALSE(fs::fileExists(take)) << "the take is in the file now";
        // The take was deleted just above, so this path now names another file, filled from the
        // saved performance.
        EXPECT_TRUE(readAll(st().RecordedVoicePath) == voice);
        EXPECT_EQ(controls().FileLoaded, TFileLoadedType::performance);
        EXPECT_EQ(view_.title, target);
        // Removed so that the second round creates its target anew instead of replacing the first
        // round's file.
        fs::removeFile(target);
    }
}

// Here the ordinary save command rewrites the song part, and the voice chunk has to be carried
// over behind it, pad byte included, as 4097 is odd.
TEST_F(PerformanceSessionTest, SavingAPerformancesSongAgainKeepsItsVoice) {
    const std::string voice = voiceOf(4097);
    const std::string path = folder_.write("take.pfc", songBytes() + chunk(voice));
    session_.open(path);
    ASSERT_FALSE(st().RecordedVoicePath.empty());
    session_.setTempo(150);
    ASSERT_TRUE(st().SongChanged);
    session_.saveCommand();
    EXPECT_FALSE(st().SongChanged);
    EXPECT_EQ(st().FileTempo, 150) << "reloaded as saved";
    const std::string saved = readAll(path);
    // MidiPartLength is read after the reload, so it marks where the chunk starts in the new file
    // even if the song part changed its length.
    EXPECT_TRUE(saved.substr(st().MidiPartLength) == chunk(voice));
    EXPECT_TRUE(readAll(st().RecordedVoicePath) == voice);
    EXPECT_TRUE(prompts_.offeredPerformances.empty()) << "the performance was saved already";
}

TEST_F(PerformanceSessionTest, SavingWhileTheWindowClosesWritesTheFileWithoutLoadingIt) {
    const std::string voice = voiceOf(501);
    const std::string take = recordTake(voice);
    const std::string working = st().WorkingMidiPath;
    // With this flag set the save must write the file and drop the take, but not load the result.
    // savePerformance also clears the flag, as checked below.
    session_.state().Closing = true;
    prompts_.performanceNames = {folder_.file("last.pfc")};
    ASSERT_TRUE(session_.savePerformance());
    EXPECT_FALSE(st().Closing);
    EXPECT_EQ(st().WorkingMidiPath, working) << "not loaded again";
    EXPECT_FALSE(fs::fileExists(take));
    EXPECT_TRUE(st().RecordedVoicePath.empty());
    const std::string saved = readAll(folder_.file("last.pfc"));
    // The chunk is 8 + 501 + 1 = 510 bytes long. A shorter file would make the unsigned
    // subtraction below wrap and substr throw.
    ASSERT_GT(saved.size(), 509u);
    // Counted from the end, because the file was not loaded and MidiPartLength says nothing about
    // it.
    EXPECT_TRUE(saved.substr(saved.size() - 510) == chunk(voice));
}

// Whatever goes wrong, four things must hold: the save returns false, the older file keeps its
// bytes, the folder has no new entries, and the take stays the unsaved voice of the same song.
TEST_F(PerformanceSessionTest, ASaveThatFailsLeavesTheOlderPerformanceAndTheTake) {
    const std::string older = songBytes() + chunk(voiceOf(3001));
    // The name alone is 264 characters. The session answers with two messages, the complaint and
    // the length of the whole path, and then asks for a name again, which the empty second answer
    // cancels.
    const std::string longName = folder_.path() + "/" + std::string(260, 'n') + ".pfc";
    struct Case {
        const char* name;
        std::vector<std::string> names;  // the dialog's answers
        std::vector<std::string> texts;  // what the user is told
        // Zero means no limit. 2000 bytes is less than the 8001 of the voice, so that save breaks
        // off part way through writing.
        int fileLimit;                   // a full disk: files grow no larger
        bool voiceGone, readOnly, folderGone;
    } cases[] = {
        {"cancelled", {""}, {}, 0, false, false, false},
        {"a name too long, then cancelled",
         {longName, ""},
         {"File name is too big !", std::to_string(longName.size())},
         0,
         false,
         false,
         false},
        {"a full disk", {"older.pfc"}, {"Cannot Save File"}, 2000, false, false, false},
        {"the take gone", {"older.pfc"}, {"Cannot open recorded wave file"}, 0, true, false, false},
        {"a read-only performance",
         {"older.pfc"},
         {folder_.file("older.pfc") + " This file exists with read only attribute, please Save As with a "
                                      "different file name."},
         0,
         false,
         true,
         false},
        {"no such folder", {"gone/older.pfc"}, {"Cannot Create File "}, 0, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string voice = voiceOf(8001);
        const std::string take = recordTake(voice);
        const std::string song = st().SongPath;
        // Written afresh in every round, with an older voice of 3001 bytes against the take's
        // 8001, so the two performances cannot be mistaken for each other.
        const std::string target = folder_.write("older.pfc", older);
        ::chmod(target.c_str(), c.readOnly ? 0444 : 0644);
        prompts_.performanceNames.clear();
        // An empty answer stands for Cancel and an absolute path is used as it is; other names are
        // placed in the test's folder.
        for (const std::string& n : c.names)
            prompts_.performanceNames.push_back(n.empty() || n[0] == '/' ? n : folder_.file(n));
        if (c.voiceGone) fs::removeFile(take);
        prompts_.texts.clear();
        const auto before = folder_.names();
        bool saved = true;
        if (c.fileLimit > 0) {
            // The limit object lives for this block only, so the files written later are not
            // subject to it.
            lyrovia::testing::FileSizeLimit fullDisk(c.fileLimit);
            saved = session_.savePerformance();
        } else {
            saved = session_.savePerformance();
        }
        EXPECT_FALSE(saved);
        EXPECT_EQ(prompts_.texts, c.texts);
        EXPECT_TRUE(readAll(target) == older) << "the older performance is whole";
        auto after = folder_.names();
        // Both lists are sorted because a folder may return its names in another order after a
        // failed save.
        std::sort(after.begin(), after.end());
        auto expected = before;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(after, expected) << "nothing is left beside it";
        EXPECT_TRUE(st().PerformanceUnsaved);
        EXPECT_EQ(st().RecordedVoicePath, take);
        // In the row that deleted the take beforehand there is no file left to compare.
        if (!c.voiceGone) {
            EXPECT_TRUE(readAll(take) == voice) << "the take is kept";
        }
        EXPECT_EQ(st().SongPath, song);
        EXPECT_TRUE(st().SongLoaded);
        ::chmod(target.c_str(), 0644);
        // Done with this take: refused, so the next case starts from a new one.
        prompts_.answers = {IDNO};
        session_.close();
    }
    if (::geteuid() != 0) {  // the superuser writes into read-only folders
        recordTake(voiceOf(100));
        ::chmod(folder_.path().c_str(), 0555);
        // The older file itself is writable here, only its folder is not. The save still has to
        // fail, which shows that it needs a new entry in the folder and does not write over the
        // old file in place.
        prompts_.performanceNames = {folder_.file("older.pfc")};
        prompts_.texts.clear();
        EXPECT_FALSE(session_.savePerformance());
        ::chmod(folder_.path().c_str(), 0755);
        EXPECT_EQ(prompts_.texts, std::vector<std::string>{"Cannot Save File"});
        EXPECT_TRUE(readAll(folder_.file("older.pfc")) == older);
    }
}

}  // namespace
}  // namespace lyrovia::gui
