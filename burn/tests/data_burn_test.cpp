// Data discs to the image recorder, the names files take on them, and the disc checks.
#include "burn/tests/discora_fixture.h"
#include "platform/tests/support/scripted_presenter.h"

using namespace discoratest;

namespace {

// Returns the name that would go on the disc. The buffer starts as "unchanged", so a call that
// reports 1 without writing a name fails the caller's comparison.
std::string modifiedName(const std::string& path) {
    char out[DISCORA_NAME_SIZE] = "unchanged";
    EXPECT_EQ(CheckAndGetModifiedFileName(path.c_str(), out), 1);
    return out;
}

}  // namespace

// The first two names agree in their first 27 characters and in their extension, so both shorten
// to the same 31 characters. The one listed first keeps that form; the second gives up the last
// character of its stem for a 0, ending in "sta0.kar". The expected map also pairs each name with
// its content, so swapped files would show.
TEST(DataBurn, FilesGoOnAJolietDiscUnderShortenedDistinctNames) {
    BurnFolder f;
    const std::string sameStart = "Twinkle twinkle little star karaoke ";               // 36 characters
    const std::string a = f.folder().write(sameStart + "A.kar", std::string("first"));  // 41 characters
    const std::string b =
        f.folder().write(sameStart + "B.kar", std::string("second"));  // same 27 and extension
    const std::string plain = f.folder().write(std::string(40, 'p'), std::string("no extension"));
    const std::string small = f.folder().write("small.mp3", std::string(3000, 'm'));
    ASSERT_EQ(burn({a, b, plain, small}, 2, true, false, "MY SONGS"), DISCORA_OK);
    EXPECT_EQ(currentStatus().State, BURN_STATE_FINISHED);

    const auto listing = disctest::readJoliet(f.file("disc.iso"));
    EXPECT_EQ(listing.volume, "MY SONGS");
    const std::string stem = sameStart.substr(0, 27);
    const std::map<std::string, std::string> expected = {
        {stem + ".kar", "first"},
        {stem.substr(0, 26) + "0.kar", "second"},
        {std::string(31, 'p'), "no extension"},
        {"small.mp3", std::string(3000, 'm')},
    };
    EXPECT_EQ(listing.files, expected);
    EXPECT_EQ(f.leftovers(), std::vector<std::string>{});
}

// The bad file comes second in each case, after one that could be added, so the burn has to give
// up part way and still leave neither an image nor temporary files.
TEST(DataBurn, SameNameTwiceOrAFileThatCannotBeReadFailsWithoutImage) {
    struct Case {
        const char* what;
        int code;
        // Left empty where the message is not compared; those rows check only the codes and the
        // cleanup.
        std::string box;
    } cases[] = {
        {"same name", DISCORA_FILE_NOT_ADDED, "File name already exists in the image.\n song.kar"},
        {"missing", DISCORA_FILE_NOT_ADDED, ""},
        {"no folder", DISCORA_FILE_NOT_ADDED, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BurnFolder f;
        lyrovia::messages::ScriptedPresenter boxes;
        const std::string song = f.folder().write("song.kar", std::string("x"));
        std::filesystem::create_directory(f.file("other"));
        const std::string again = f.folder().write("other/song.kar", std::string("y"));
        // The clash is in the name alone: again lies in another folder and has other content, yet
        // both files would be song.kar on the disc. Wrapping the literals in std::string makes
        // these comparisons go by text and not by pointer.
        const std::string second = c.what == std::string("same name") ? again
                                   : c.what == std::string("missing") ? f.file("gone.kar")
                                                                      : std::string("relative.kar");
        EXPECT_EQ(burn({song, second}, 2, true), c.code);
        EXPECT_EQ(currentStatus().ErrorCode, c.code);
        // Items count from 0, so 1 is the second file, the one that failed.
        EXPECT_EQ(currentStatus().CurrentItem, 1);
        if (!c.box.empty()) {
            EXPECT_EQ(boxes.texts(), std::vector<std::string>{c.box});
        }
        EXPECT_FALSE(f.imageWritten());
        EXPECT_EQ(f.leftovers(), std::vector<std::string>{});
    }
}

// The file with the invalid name is listed first, so answering yes must skip it and still reach
// good.kar, while answering no ends the burn with nothing written.
TEST(DataBurn, InvalidNameAsksWhetherToGoOnWithoutIt) {
    for (const int answer : {lyrovia::messages::IDYES, lyrovia::messages::IDNO}) {
        BurnFolder f;
        lyrovia::messages::ScriptedPresenter boxes({answer});
        const std::string good = f.folder().write("good.kar", std::string("g"));
        const std::string odd = f.folder().write("what?.kar", std::string("q"));
        const int expected = answer == lyrovia::messages::IDYES ? DISCORA_OK : DISCORA_FILE_NOT_ADDED;
        EXPECT_EQ(burn({odd, good}, 2, true), expected);
        // An assertion that stops the test, because the next checks index the first box.
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].text,
                  "Invalid Filename! Can not add this file to burn image.\n Do yo want to continue ?");
        EXPECT_EQ(boxes.shown()[0].flags,
                  unsigned(lyrovia::messages::MB_YESNO | lyrovia::messages::MB_ICONQUESTION));
        if (expected == DISCORA_OK) {
            EXPECT_EQ(disctest::readJoliet(f.file("disc.iso")).files,
                      (std::map<std::string, std::string>{{"good.kar", "g"}}));
        } else {
            EXPECT_FALSE(f.imageWritten());
        }
    }
}

// The same medium gives different results by kind of burn. An appendable disc refuses data without
// multisession as the wrong disc, but takes data with it and takes audio either way round the flag
// is left off. A full disc is the wrong disc for plain data and a full disc for the other two.
TEST(DataBurn, TheMediumDecidesWhetherTheBurnStarts) {
    struct Case {
        const char* medium;
        bool isData, multisession;
        int code;
    } cases[] = {
        {"appendable", true, false, DISCORA_WRONG_DISC}, {"full", true, false, DISCORA_WRONG_DISC},
        {"appendable", true, true, DISCORA_OK},          {"full", true, true, DISCORA_DISC_FULL},
        {"full", false, false, DISCORA_DISC_FULL},       {"none", true, false, DISCORA_NO_DISC},
        {"none", false, false, DISCORA_NO_DISC},         {"appendable", false, false, DISCORA_OK},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.medium) + (c.isData ? " data" : " audio") +
                     (c.multisession ? " multi" : ""));
        BurnFolder f(c.medium);
        const std::string file = c.isData ? f.folder().write("a.txt", std::string("a"))
                                          : writeTone(f, "a.wav", {44100, 2, 16, 1.0});
        EXPECT_EQ(burn({file}, 2, c.isData, c.multisession), c.code);
        // The state is finished after a refusal too, so only the code tells success from failure.
        EXPECT_EQ(currentStatus().State, BURN_STATE_FINISHED);
        // imageWritten also looks for .part files, so a refused burn must not even have begun one.
        EXPECT_EQ(f.imageWritten(), c.code == DISCORA_OK);
    }
}

// The steps share one list of tracked names, so their order matters: each shortened name with an
// extension can push a later one on to a counter. A different letter per step keeps them from
// clashing by accident.
TEST(DiscNames, LongNamesAreShortenedAndMadeUnique) {
    // The 10 is no upper limit: the z names further down alone are more than ten and must still
    // come out distinct.
    ASSERT_EQ(StartKeepingTrackOfFiles(10), 1);
    const std::string name31(31, 'n');
    EXPECT_EQ(modifiedName("/songs/" + name31 + ".x").substr(0, 27), name31.substr(0, 27));
    // Shorter than 32: as it is, and not tracked (asking again gives it unchanged).
    const std::string exactly31 = std::string(27, 's') + ".kar";
    EXPECT_EQ(modifiedName("/a/" + exactly31), exactly31);
    EXPECT_EQ(modifiedName("/b/" + exactly31), exactly31);
    // A long name without an extension: its first 31 characters, the same each time.
    EXPECT_EQ(modifiedName(std::string(40, 'q')), std::string(31, 'q'));
    EXPECT_EQ(modifiedName(std::string(40, 'q')), std::string(31, 'q'));
    // With an extension: 27 + 4, then the counter over the stem's end.
    const std::string longName = std::string(35, 'L') + ".karaoke";
    // The 43 characters become 27 of the stem plus ".kar", 31 in all. The repeats keep that
    // length, because the counter replaces the stem's last character instead of being appended.
    EXPECT_EQ(modifiedName(longName), std::string(27, 'L') + ".kar");
    EXPECT_EQ(modifiedName(longName), std::string(26, 'L') + "0.kar");
    EXPECT_EQ(modifiedName(longName), std::string(26, 'L') + "1.kar");
    // Compared without regard to case; names added by the caller count too.
    const std::string other = std::string(30, 'm') + ".wav";
    ASSERT_EQ(AddToBeBurned((std::string(27, 'M') + ".WAV").c_str()), 1);
    EXPECT_EQ(modifiedName(other), std::string(26, 'm') + "0.wav");
    // The first of these twelve calls gets the plain name and the other eleven get 0 to 10. The
    // call after the loop therefore gets 11, whose two digits leave 25 characters of the stem.
    for (int i = 0; i < 12; ++i)
        modifiedName(std::string(40, 'z') + ".z");
    EXPECT_EQ(modifiedName(std::string(40, 'z') + ".z"), std::string(25, 'z') + "11.z");

    char out[DISCORA_NAME_SIZE];
    EXPECT_EQ(CheckAndGetModifiedFileName("", out), 0);
    EXPECT_EQ(CheckAndGetModifiedFileName(nullptr, out), 0);
    StopKeepingTrackOfFiles();
    // With tracking stopped the earlier names no longer count, so the plain shortened form is
    // given again.
    EXPECT_EQ(modifiedName(longName), std::string(27, 'L') + ".kar");
    StopKeepingTrackOfFiles();
}

// Walks the enumeration from start to end, with a null argument tried at each stage.
TEST(Recorders, TheImageRecorderIsListedAndChosen) {
    BurnFolder f;
    DiscoraEnumHandle handle = nullptr;
    EXPECT_EQ(StartDeviceEnumerationXP(nullptr), DISCORA_RECORDER_NOT_ACTIVE);
    ASSERT_EQ(StartDeviceEnumerationXP(&handle), DISCORA_OK);
    char vendor[DISCORA_NAME_SIZE], product[DISCORA_NAME_SIZE], path[DISCORA_NAME_SIZE];
    // A call refused for its null argument must not use up the device: the next one still returns
    // the first recorder.
    EXPECT_EQ(GetNextDeviceInfoXP(handle, nullptr, product, path), DISCORA_RECORDER_NOT_ACTIVE);
    ASSERT_EQ(GetNextDeviceInfoXP(handle, vendor, product, path), DISCORA_OK);
    EXPECT_STREQ(vendor, "Lyrovia");
    EXPECT_STREQ(product, "Image Recorder");
    EXPECT_EQ(path, f.file("disc"));
    // The list holds one recorder, and this code marks its end.
    EXPECT_EQ(GetNextDeviceInfoXP(handle, vendor, product, path), DISCORA_ACTIVE_RECORDER_UNREADABLE);
    EXPECT_EQ(EndDeviceEnumerationXP(handle), DISCORA_OK);
    EXPECT_EQ(EndDeviceEnumerationXP(nullptr), DISCORA_RECORDER_NOT_ACTIVE);
    EXPECT_EQ(SetActiveDiskRecorderXP(nullptr, "x"), DISCORA_RECORDER_NOT_ACTIVE);
    // A choice not among the recorders falls back to the first.
    EXPECT_EQ(SetActiveDiskRecorderXP("Other", "/dev/sr9"), DISCORA_OK);
    EXPECT_EQ(IsCDBurningXPPossible(0, nullptr, 2), DISCORA_OK);
}

// GetCDInfo and the check read the same medium but report it with different codes: a full disc is
// DISCORA_NO_RECORDER_LIST to the first and DISCORA_DISC_FULL to the second.
TEST(Recorders, DiscInformationAndTheCheckFollowTheMedium) {
    struct Case {
        const char* medium;
        int info;
        // In bytes: 2048 times 360000 is 737,280,000 for the blank disc. No disc gives -1, which
        // keeps it apart from the 0 of a full one.
        int64_t free;
        int32_t blank, present;
        int check;
    } cases[] = {
        {"blank", DISCORA_OK, 2048LL * 360000, 1, 1, DISCORA_OK},
        {"appendable", DISCORA_OK, 2048LL * 180000, 0, 1, DISCORA_OK},
        {"full", DISCORA_NO_RECORDER_LIST, 0, 0, 1, DISCORA_DISC_FULL},
        {"none", DISCORA_NO_RECORDER, -1, 0, 0, DISCORA_NO_DISC},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.medium);
        BurnFolder f(c.medium);
        // No row expects 7, so an output that was never written shows up.
        int64_t free = 7;
        int32_t blank = 7, present = 7;
        EXPECT_EQ(GetCDInfo(&free, &blank, &present), c.info);
        EXPECT_EQ(free, c.free);
        EXPECT_EQ(blank, c.blank);
        EXPECT_EQ(present, c.present);
        EXPECT_EQ(IsCDBurningXPPossible(3, nullptr, 2), c.check);
        const BurnStatus s = currentStatus();
        EXPECT_EQ(s.State, BURN_STATE_FINISHED);
        EXPECT_EQ(s.ErrorCode, c.check);
        // The count comes from the first argument of the check, even when the check fails.
        EXPECT_EQ(s.ItemCount, 3);
    }
}

// With a backend that cannot be used, free must still be overwritten with -1, and the enumeration
// fails with a code of its own. The handle is not ended, since the start did not succeed.
TEST(Recorders, NoRecorderOrABadBackendIsReported) {
    disctest::DiscBackendScope scope("nonsense");
    int64_t free = 7;
    int32_t blank = 7, present = 7;
    EXPECT_EQ(GetCDInfo(&free, &blank, &present), DISCORA_NO_DISC_MASTER);
    EXPECT_EQ(free, -1);
    EXPECT_EQ(IsCDBurningXPPossible(0, nullptr, 2), DISCORA_NO_DISC_MASTER);
    DiscoraEnumHandle handle = nullptr;
    EXPECT_EQ(StartDeviceEnumerationXP(&handle), DISCORA_ACTIVE_RECORDER_UNREADABLE);
}
