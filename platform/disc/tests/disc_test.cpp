/*
 * Exercises the disc code without a real drive, mostly through the image backend, which writes its
 * discs as files into a temporary folder. DiscBackendScope chooses the backend and the scripted
 * medium, onlyRecorder opens its recorder, and RecordingEvents notes progress or asks for a stop.
 * The results are then read back from the files and compared byte for byte or through libisofs.
 * The cue sheet and the two staging images are also tested on their own.
 */
#include "platform/disc/cue_sheet.h"
#include "platform/disc/disc.h"
#include "platform/disc/joliet_image.h"
#include "platform/disc/redbook_image.h"
#include "platform/disc/tests/disc_fixture.h"
#include "platform/tests/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace lyrovia::disc;
using disctest::DiscBackendScope;
using disctest::RecordingEvents;
using lyrovia::testing::TempFolder;

namespace {

// Can return null: gtest's ASSERT macros need a void function, so each caller asserts on the
// result itself.
std::unique_ptr<Recorder> onlyRecorder() {
    auto list = backend().recorders();
    EXPECT_EQ(list.size(), 1u);
    if (list.empty()) return nullptr;
    std::string error;
    auto recorder = backend().openRecorder(list[0], error);
    EXPECT_TRUE(recorder) << error;
    return recorder;
}

// A file that cannot be opened reads as an empty string, which then fails the caller's comparison.
std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// One byte value for a whole track lets a test tell from any single byte which track it belongs
// to.
std::vector<std::uint8_t> blocksOf(std::uint8_t value, std::size_t blocks) {
    return std::vector<std::uint8_t>(blocks * kAudioBlockBytes, value);
}

}  // namespace

// The medium option must be cut from the base path, which the check on info().path proves. An
// appendable medium offers half the capacity of a blank one.
TEST(DiscBackend, ImageBackendTakesItsBaseAndScriptedMedium) {
    TempFolder folder;
    struct Case {
        const char* option;
        MediaState state;
        std::uint32_t freeBlocks;
    } cases[] = {
        {"", MediaState::Blank, kImageCapacityBlocks},
        {",media=blank", MediaState::Blank, kImageCapacityBlocks},
        {",media=appendable", MediaState::Appendable, kImageCapacityBlocks / 2},
        {",media=full", MediaState::Full, 0},
        {",media=none", MediaState::NoMedium, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        // A fresh scope for each case, since the choice is read from the environment and the
        // backend has to be reset to see it.
        DiscBackendScope scope("image:" + folder.file("disc") + c.option);
        EXPECT_STREQ(backend().name(), "image");
        auto recorder = onlyRecorder();
        ASSERT_TRUE(recorder);
        EXPECT_EQ(recorder->info().path, folder.file("disc"));
        EXPECT_TRUE(recorder->info().isImage);
        ASSERT_EQ(recorder->open(), DiscResult::Ok);
        MediaInfo media;
        ASSERT_EQ(recorder->media(media), DiscResult::Ok);
        EXPECT_EQ(media.state, c.state);
        EXPECT_EQ(media.freeBlocks, c.freeBlocks);
    }
}

TEST(DiscBackend, BadChoiceGivesNoRecordersAndSaysWhy) {
    // In turn: an unknown backend, an image without a base path, an unknown medium, and an
    // argument for a backend that takes none.
    for (const char* choice : {"floppy", "image:", "image:/tmp/x,media=scratched", "libburn:extra"}) {
        SCOPED_TRACE(choice);
        DiscBackendScope scope(choice);
        EXPECT_TRUE(backend().recorders().empty());
        EXPECT_FALSE(backendError().empty());
    }
}

TEST(DiscBackend, DefaultBackendOffersTheImageRecorderAfterTheDrives) {
    DiscBackendScope scope("libburn");
    const auto list = backend().recorders();
    ASSERT_FALSE(list.empty());
    EXPECT_TRUE(list.back().isImage);
    EXPECT_EQ(list.back().product, "Image Recorder");
    // The number of drives depends on the machine. With none the list has one entry and the loop
    // checks nothing.
    for (std::size_t i = 0; i + 1 < list.size(); ++i)
        EXPECT_FALSE(list[i].isImage);
}

// Times are minutes, seconds and frames at 75 blocks a second, so 74 is still within the first
// second and 150 is two seconds. In the long case 61 seconds carry into the minutes: 80:00 and 61
// seconds make 81:01, with 3 frames over.
TEST(CueSheet, TimesAndGapsAreExact) {
    EXPECT_EQ(cueTime(0), "00:00:00");
    EXPECT_EQ(cueTime(74), "00:00:74");
    EXPECT_EQ(cueTime(150), "00:02:00");
    EXPECT_EQ(cueTime(80 * 60 * 75 + 61 * 75 + 3), "81:01:03");
    // Track 2 starts at block 600, which is 8 seconds into the file. The gap is not stored in the
    // file, so it does not move the index. The last length, 751, shows nowhere because the sheet
    // lists only starts.
    EXPECT_EQ(cueSheet("a b.bin", {600, 751}, 150), "FILE \"a b.bin\" BINARY\r\n"
                                                    "  TRACK 01 AUDIO\r\n"
                                                    "    INDEX 01 00:00:00\r\n"
                                                    "  TRACK 02 AUDIO\r\n"
                                                    "    PREGAP 00:02:00\r\n"
                                                    "    INDEX 01 00:08:00\r\n");
    EXPECT_EQ(cueSheet("x.bin", {10, 20}, 0).find("PREGAP"), std::string::npos);
}

TEST(RedbookImageTest, TracksNeedABlockAndCloseInTurn) {
    TempFolder folder;
    RedbookImage image;
    EXPECT_FALSE(image.beginTrack());  // no staging file yet
    ASSERT_TRUE(image.create(folder.path()));
    EXPECT_FALSE(image.closeTrack());
    ASSERT_TRUE(image.beginTrack());
    EXPECT_FALSE(image.beginTrack());
    // The refused close leaves the track open, so the silence below still goes into it.
    EXPECT_FALSE(image.closeTrack());  // empty
    ASSERT_TRUE(image.addSilence(3));
    ASSERT_TRUE(image.closeTrack());
    EXPECT_EQ(image.tracks(), std::vector<std::uint32_t>{3});
    EXPECT_EQ(std::filesystem::file_size(image.stagingPath()), 3 * kAudioBlockBytes);
    // Held by pointer so that the test can destroy it and look for its file afterwards.
    auto gone = std::make_unique<RedbookImage>();
    ASSERT_TRUE(gone->create(folder.path()));
    const std::string path = gone->stagingPath();
    EXPECT_TRUE(std::filesystem::exists(path));
    gone.reset();
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(ImageRecorder, AudioDiscIsABinCuePairWithTheTracksBlocksAndGaps) {
    TempFolder folder;
    DiscBackendScope scope("image:" + folder.file("songs"));
    RedbookImage image;
    // Staging gets a subfolder of its own, so that the listing at the end shows just what the
    // recorder left.
    std::filesystem::create_directory(folder.file("staging"));
    ASSERT_TRUE(image.create(folder.file("staging")));
    // The lengths differ, and one track is only two blocks long, so an offset wrong by a single
    // block lands in another track.
    const std::uint32_t lengths[] = {600, 2, 751};
    for (std::size_t t = 0; t < 3; ++t) {
        ASSERT_TRUE(image.beginTrack());
        const auto blocks = blocksOf(std::uint8_t(t + 1), lengths[t]);
        ASSERT_TRUE(image.addBlocks(blocks.data(), lengths[t]));
        ASSERT_TRUE(image.closeTrack());
    }
    auto recorder = onlyRecorder();
    ASSERT_TRUE(recorder);
    ASSERT_EQ(recorder->setProperties({4, kStandardGapBlocks}), DiscResult::Ok);
    EXPECT_EQ(recorder->properties().writeSpeed, 4);
    RecordingEvents events;
    ASSERT_EQ(recorder->recordAudio(image, events, true), DiscResult::Ok);

    EXPECT_EQ(readText(folder.file("songs.cue")), cueSheet("songs.bin", {600, 2, 751}, kStandardGapBlocks));
    const std::string bin = readText(folder.file("songs.bin"));
    // Only the tracks' own blocks are counted: the gaps appear in the cue sheet and add no bytes
    // here.
    ASSERT_EQ(bin.size(), (600 + 2 + 751) * kAudioBlockBytes);
    // Each track's bytes sit where the sheet says it starts.
    EXPECT_EQ(bin[0], 1);
    // The last byte of track 1 and the first of track 2 pin the boundary at 600 * 2,352 =
    // 1,411,200 bytes.
    EXPECT_EQ(bin[600 * kAudioBlockBytes - 1], 1);
    EXPECT_EQ(bin[600 * kAudioBlockBytes], 2);
    EXPECT_EQ(bin[602 * kAudioBlockBytes], 3);
    EXPECT_EQ(bin.back(), 3);
    // 600 + 2 + 751 = 1353 blocks: progress runs over the whole disc and does not restart with
    // each track.
    EXPECT_EQ(events.lastDone, 1353);
    EXPECT_EQ(events.lastTotal, 1353);
    EXPECT_EQ(events.lastTrack, 3);
    EXPECT_EQ(events.tracks, 3);
    EXPECT_GE(events.preparing, 1);
    EXPECT_GE(events.closing, 1);
    EXPECT_EQ(events.completion, DiscResult::Ok);
    // Nothing but the pair is left beside it.
    auto names = folder.names();
    // Sorted so that the comparison does not depend on the order the folder is listed in.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"songs.bin", "songs.cue", "staging"}));
}

TEST(ImageRecorder, StoppedOrRefusedRecordingLeavesNoImage) {
    TempFolder folder;
    RedbookImage audio;
    ASSERT_TRUE(audio.create(folder.path()));
    // Long enough that progress is reported before the last block, which leaves a middle to stop
    // in.
    ASSERT_TRUE(audio.beginTrack() && audio.addSilence(1500) && audio.closeTrack());
    JolietImage data;
    ASSERT_TRUE(data.create(folder.path()));
    ASSERT_EQ(data.addFile("big.dat", folder.write("big.dat", std::vector<char>(8 << 20, 'x'))),
              AddFileResult::Ok);
    // The image has staged the content by now, so recording must work without the original file.
    std::filesystem::remove(folder.file("big.dat"));

    struct Case {
        const char* medium;
        bool cancelAfterFirstBlocks;
        DiscResult expected;
    } cases[] = {
        {"blank", true, DiscResult::Cancelled},
        {"full", false, DiscResult::DiscFull},
        {"none", false, DiscResult::NoMedium},
    };
    // The same two images serve all the cases, so a stopped or refused recording must leave them
    // usable.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.medium);
        DiscBackendScope scope("image:" + folder.file("disc") + ",media=" + c.medium);
        auto recorder = onlyRecorder();
        ASSERT_TRUE(recorder);
        RecordingEvents events;
        // lastDone starts at -1, so this answers no until the first blocks are reported.
        if (c.cancelAfterFirstBlocks) events.cancel = [&] { return events.lastDone > 0; };
        EXPECT_EQ(recorder->recordAudio(audio, events, false), c.expected);
        if (c.cancelAfterFirstBlocks) {
            EXPECT_GT(events.lastDone, 0);  // stopped midway, not before it began
            EXPECT_LT(events.lastDone, 1500);
        }
        // libburn is asked first once its write has begun.
        if (c.cancelAfterFirstBlocks) events.cancel = [] { return true; };
        EXPECT_EQ(recorder->recordData(data, events, false), c.expected);
        // The staging files share this folder, so the check looks only for names that begin with
        // the recorder's base, "disc".
        for (const auto& name : folder.names())
            EXPECT_EQ(name.rfind("disc", 0), std::string::npos) << name;
    }
}

// Goes the whole way from staged files to an ISO and back through libisofs. The long names have
// spaces and mixed case, which only the Joliet tree can hold unchanged, so finding them again
// proves that tree was written.
TEST(ImageRecorder, DataDiscIsAJolietIsoWrittenThroughLibburn) {
    TempFolder folder;
    DiscBackendScope scope("image:" + folder.file("files"));
    const std::string longA = "A very long name of a karaoke song one.kar";  // 42 characters
    const std::string longB = "Another long name with spaces and case.WAV";
    JolietImage image;
    ASSERT_TRUE(image.create(folder.path()));
    image.setVolumeName("MY SONGS");
    ASSERT_EQ(image.addFile(longA, folder.write("a", std::string("first file"))), AddFileResult::Ok);
    ASSERT_EQ(image.addFile(longB, folder.write("b", std::string("second"))), AddFileResult::Ok);
    // 100,000 bytes fill 49 sectors of 2,048 bytes, the last one partly, so the file's exact
    // length is tested too.
    ASSERT_EQ(image.addFile("x.txt", folder.write("c", std::string(100000, 'c'))), AddFileResult::Ok);
    auto recorder = onlyRecorder();
    ASSERT_TRUE(recorder);
    RecordingEvents events;
    ASSERT_EQ(recorder->recordData(image, events, true), DiscResult::Ok);
    EXPECT_EQ(events.completion, DiscResult::Ok);
    // The working file must be gone once the recording has succeeded.
    EXPECT_FALSE(std::filesystem::exists(folder.file("files.iso.part")));

    const auto listing = disctest::readJoliet(folder.file("files.iso"));
    EXPECT_EQ(listing.volume, "MY SONGS");
    const std::map<std::string, std::string> expected = {
        {longA, "first file"}, {longB, "second"}, {"x.txt", std::string(100000, 'c')}};
    EXPECT_EQ(listing.files, expected);
}

TEST(JolietImageTest, FailedAddsLeaveNothingStaged) {
    TempFolder folder;
    auto owned = std::make_unique<JolietImage>();
    JolietImage& image = *owned;
    ASSERT_TRUE(image.create(folder.path()));
    const std::string source = folder.write("song.kar", std::string("data"));
    ASSERT_EQ(image.addFile("song.kar", source), AddFileResult::Ok);
    EXPECT_EQ(image.addFile("song.kar", source), AddFileResult::NameExists);
    // The last name is one character over the limit of 64; the name of exactly 64 below is
    // accepted.
    for (const std::string& bad :
         std::vector<std::string>{"", ".", "..", "a/b", "a:b", "tab\there", std::string(65, 'n')})
        EXPECT_EQ(image.addFile(bad, source), AddFileResult::InvalidName) << bad;
    EXPECT_EQ(image.addFile(std::string(64, 'n'), source), AddFileResult::Ok);
    EXPECT_EQ(image.addFile("missing", folder.file("no such file")), AddFileResult::CannotRead);
    // A folder exists but is no file to copy, so it is refused like a missing one.
    EXPECT_EQ(image.addFile("folder", folder.path()), AddFileResult::CannotRead);
    EXPECT_EQ(image.names(), (std::vector<std::string>{"song.kar", std::string(64, 'n')}));
    // Counts what is really on disk: the two accepted files and no remains of the refused ones.
    std::size_t staged = 0;
    for (const auto& e : std::filesystem::directory_iterator(image.stagingFolder()))
        ++staged, (void)e;
    EXPECT_EQ(staged, 2u);
    // Clearing removes the staged files but keeps the folder, which goes only with the image.
    image.clear();
    EXPECT_TRUE(image.names().empty());
    EXPECT_TRUE(std::filesystem::is_empty(image.stagingFolder()));
    // Copied before the reset, after which the image reference is no longer valid.
    const std::string staging = image.stagingFolder();
    owned.reset();
    EXPECT_FALSE(std::filesystem::exists(staging));
}
