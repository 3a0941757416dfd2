// Playlist files, the list they fill and the settings the playlist window keeps: files written by the
// tests in private folders, hostile ones included.
#include "app/session/playlist.h"
#include "app/session/playlist_file.h"
#include "app/session/playlist_settings.h"
#include "platform/fs/fs.h"
#include "platform/tests/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace lyrovia::gui {
namespace {

using Outcome = PlaylistFileRead::Outcome;

// A song here is a file of four bytes, which is enough because the reader accepts entries by name
// and existence and does not parse the music.
class PlaylistFileTest : public ::testing::Test {
protected:
    lyrovia::testing::TempFolder folder_;
    std::string song(const std::string& name) { return folder_.write(name, std::string("MThd")); }
    // Each call writes the same list.pl, so a second list in one test replaces the first.
    std::string list(const std::string& text) { return folder_.write("list.pl", text); }
};

TEST_F(PlaylistFileTest, KeysAreReadByPositionUpToTheirCount) {
    const std::string a = song("a.kar"), b = song("b.mid"), c = song("c.rmi");
    // Three keys: "0", "1" and "2" are read; "2" is missing and skipped; "5" is never read.
    const PlaylistFileRead read =
        readPlaylistFile(list("[FILE-LIST]\n0=" + a + "\n1=" + b + "\n5=" + c + "\n"));
    EXPECT_EQ(read.outcome, Outcome::Read);
    EXPECT_EQ(read.paths, (std::vector<std::string>{a, b}));
    // A gap in the numbering is not an invalid entry; that count is for keys that are present but
    // whose path is refused.
    EXPECT_EQ(read.invalid, 0);
}

// Each row damages the list in one way and states what must still come out of it: the outcome, the
// accepted paths in key order and the number of refused ones.
TEST_F(PlaylistFileTest, HostileFilesLoadWhatTheyCan) {
    const std::string a = song("a.kar"), b = song("b.mid");
    const std::string latin1 = song("caf\xe9 \xff.kar");  // not UTF-8: the bytes are the name
    // The garbage row adds up to four: a file that does not exist, an extension that is no song, a
    // folder and two control characters, while key 4 is still read. In the duplicate row two keys
    // make a count of two, key 1 is not found, and that gap adds nothing to the invalid ones.
    struct Case {
        const char* what;
        std::string text;
        Outcome outcome;
        std::vector<std::string> paths;
        int invalid;
    };
    const std::vector<Case> cases = {
        {"no list section", "[OTHER]\n0=" + a + "\n", Outcome::NoList, {}, 0},
        {"empty file", "", Outcome::NoList, {}, 0},
        {"empty list", "[FILE-LIST]\n[NEXT]\n0=" + a + "\n", Outcome::Read, {}, 0},
        {"keys out of order", "[FILE-LIST]\n1=" + b + "\n0=" + a + "\n", Outcome::Read, {a, b}, 0},
        {"section and keys in other cases, CR LF lines",
         "[file-list]\r\n0=" + a + "\r\n",
         Outcome::Read,
         {a},
         0},
        {"a key given twice: the first counts, the count includes both",
         "[FILE-LIST]\n0=" + a + "\n0=" + b + "\n",
         Outcome::Read,
         {a},
         0},
        {"missing, other kinds, folders, garbage",
         "[FILE-LIST]\n0=" + folder_.file("gone.kar") + "\n1=" + folder_.file("notes.txt") +
             "\n2=" + folder_.path() + "\n3=\x01\x02\n4=" + b + "\nno equals sign\n",
         Outcome::Read,
         {b},
         4},
        {"non-UTF-8 name", "[FILE-LIST]\n0=" + latin1 + "\n", Outcome::Read, {latin1}, 0},
        {"binary noise around the list",
         std::string("\0\xff[x\n", 5) + "[FILE-LIST]\n0=" + a + "\n\0\0",
         Outcome::Read,
         {a},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PlaylistFileRead read = readPlaylistFile(list(c.text));
        EXPECT_EQ(read.outcome, c.outcome);
        EXPECT_EQ(read.paths, c.paths);
        EXPECT_EQ(read.invalid, c.invalid);
    }
    // Unreadable is kept apart from NoList: an empty file can be read and merely has no list
    // section, while an absent file or a folder gives no text at all.
    EXPECT_EQ(readPlaylistFile(folder_.file("absent.pl")).outcome, Outcome::Unreadable);
    EXPECT_EQ(readPlaylistFile(folder_.path()).outcome, Outcome::Unreadable);
}

// Tests both sides of the size rule: many entries are fine as long as the file stays within
// kMaxPlaylistFileSize, and one byte more is refused outright.
TEST_F(PlaylistFileTest, AHugeListIsReadAndAnOversizedFileIsRefused) {
    const std::string a = song("a.kar");
    std::string text = "[FILE-LIST]\n";
    constexpr int kKeys = 30000;
    // Written from 29999 down to 0, so the only existing song, key 0, stands on the last line. The
    // other 29999 entries must each be looked up and counted as invalid before the result is
    // right.
    for (int i = kKeys - 1; i >= 0; --i)
        text += std::to_string(i) + "=" + (i == 0 ? a : folder_.file(std::to_string(i) + ".kar")) + "\n";
    const PlaylistFileRead read = readPlaylistFile(list(text));
    EXPECT_EQ(read.paths, std::vector<std::string>{a});
    EXPECT_EQ(read.invalid, kKeys - 1);

    std::string huge(kMaxPlaylistFileSize + 1, ' ');
    // The header is exactly 12 bytes, so the length stays one over the limit. With a valid section
    // at the top the file can only be refused for its size, not as NoList.
    huge.replace(0, 12, "[FILE-LIST]\n");
    EXPECT_EQ(readPlaylistFile(list(huge)).outcome, Outcome::TooLarge);
}

// Only the list section is rewritten. Its keys are numbered again from 0 in the order given, so
// the old key 7 disappears, while the section before it keeps its text and place.
TEST_F(PlaylistFileTest, SavingReplacesTheListAndKeepsTheRest) {
    const std::string a = song("a.kar"), b = song("B.KAR"), latin1 = song("\xe9t\xe9.mid");
    const std::string path = list("[Notes]\nby=me\n[FILE-LIST]\n0=" + a + "\n7=" + b + "\n");
    ASSERT_TRUE(writePlaylistFile(path, {b, latin1, a}));
    EXPECT_EQ(fs::readFile(path).value_or(""),
              "[Notes]\nby=me\n[FILE-LIST]\n0=" + b + "\n1=" + latin1 + "\n2=" + a + "\n");
    const PlaylistFileRead read = readPlaylistFile(path);
    EXPECT_EQ(read.paths, (std::vector<std::string>{b, latin1, a}));

    const std::string fresh = folder_.file("new.pl");
    ASSERT_TRUE(writePlaylistFile(fresh, {a, b}));
    EXPECT_EQ(fs::readFile(fresh).value_or(""), "[FILE-LIST]\n0=" + a + "\n1=" + b + "\n");
    // Folders on the way to the file are not created; the write reports failure instead.
    EXPECT_FALSE(writePlaylistFile(folder_.file("no/such/folder.pl"), {a}));
}

// The decision is made on the path text alone, since none of these files exist. Only the last
// extension counts, in any case, so a.kar.txt is refused and so is a bare name without a dot. A
// line break is refused too, because the playlist file keeps one entry to a line.
TEST(PlaylistKinds, SongsPerformancesMp3SongsAndNothingElse) {
    for (const char* p : {"/m/a.mid", "/m/a.MID", "/m/a.Rmi", "/m/a.kar", "/m/a.KAR", "/m/a.pfc", "/m/a.PFC",
                          "/m/a.mp3", "/m/a.MP3"})
        EXPECT_TRUE(playlistAcceptsFile(p)) << p;
    for (const char* p : {"/m/a.wav", "/m/a.pl", "/m/kar", "/m/a.kar.txt", "/m/a\nb.kar", "/m/a.midi"})
        EXPECT_FALSE(playlistAcceptsFile(p)) << p;
}

// Needs a file system that tells upper and lower case apart, or A.KAR and a.kar would be one file.
TEST_F(PlaylistFileTest, TheListComparesPathsExactly) {
    const std::string upper = song("A.KAR"), lower = song("a.kar"), other = song("b.mid");
    Playlist list;
    // check only answers and adds nothing; the song is in the list after append, which is why the
    // same question gives Duplicate two lines on.
    EXPECT_EQ(list.check(lower), Playlist::AddCheck::Ok);
    list.append(lower);
    EXPECT_EQ(list.check(lower), Playlist::AddCheck::Duplicate);
    EXPECT_EQ(list.check(upper), Playlist::AddCheck::Ok) << "two names differing in case are two files";
    EXPECT_EQ(list.check(folder_.file("gone.kar")), Playlist::AddCheck::Missing);
    EXPECT_EQ(list.check(folder_.write("x.txt", std::string("x"))), Playlist::AddCheck::NotASong);
    list.append(upper);
    list.append(other);
    EXPECT_EQ(list.name(1), "A.KAR");

    // The second index is where the entry ends up: moving 2 to 0 turns lower, upper, other into
    // other, lower, upper, and moving 0 to 2 undoes it.
    EXPECT_TRUE(list.move(2, 0));
    EXPECT_EQ(list.paths(), (std::vector<std::string>{other, lower, upper}));
    EXPECT_TRUE(list.move(0, 2));
    EXPECT_EQ(list.paths(), (std::vector<std::string>{lower, upper, other}));
    // Three is the size of the list and one past its last index, so the move is refused and the
    // order stays as it was.
    EXPECT_FALSE(list.move(0, 3));
    EXPECT_EQ(list.find(upper), 1u);
    EXPECT_EQ(list.next(1), 2u);
    EXPECT_EQ(list.next(2), std::nullopt) << "the last entry has none after it";
    list.remove(0);
    EXPECT_EQ(list.paths(), (std::vector<std::string>{upper, other}));
}

TEST(PlaylistSettingsStore, DefaultsAndValuesKeptBetweenRuns) {
    // The settings folder is pointed at this private one, so the user's own settings are neither
    // read nor changed. The variable is removed again at the end for the tests that follow.
    lyrovia::testing::TempFolder home;
    ::setenv("XDG_CONFIG_HOME", home.path().c_str(), 1);
    PlaylistSettings settings = readPlaylistSettings();
    EXPECT_EQ(settings.lastPlaylist, "");
    EXPECT_FALSE(settings.showPath);
    writePlaylistSettings({"/songs/evening.pl", true});
    settings = readPlaylistSettings();
    EXPECT_EQ(settings.lastPlaylist, "/songs/evening.pl");
    EXPECT_TRUE(settings.showPath);
    // Writing false and an empty path must replace the stored values; if defaults were simply left
    // out of the file, the earlier true could survive.
    writePlaylistSettings({"", false});
    EXPECT_FALSE(readPlaylistSettings().showPath);
    ::unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
}  // namespace lyrovia::gui
