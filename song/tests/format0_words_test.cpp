// A song written as one format-0 track is the same song as its format-1 original: the same words at the
// same ticks, every note once, and its words still there after saving.
#include <gtest/gtest.h>

#include "platform/tests/temp_folder.h"
#include "smf_builder.h"
#include "song/lyrics.h"
#include "song/midi_file.h"
#include "song/tests/lyrics_fixtures.h"

namespace lyrovia::song {
namespace {

using fixtures::Node;
using fixtures::nodesOf;
using lyrovia::testing::TempFolder;

// The list is copied into nodes before it is freed, so the result owns its words. The tempo and
// end tick that ExtractLyrics reports are dropped.
std::vector<Node> wordsOf(const std::string& path, const std::string& mode) {
    int tempo = 0;
    std::uint32_t end = 0;
    TlyricList* list = ExtractLyrics(path, mode, tempo, end);
    std::vector<Node> nodes = nodesOf(list);
    FreeLyricList(list);
    return nodes;
}

// Note-ons that sound (velocity above 0), running-status ones included.
int soundingNotes(const smf::Bytes& file) {
    int notes = 0;
    for (const auto& events : smf::parse(file).tracks) {
        // Each track starts with no running status, so a status byte in one track cannot colour
        // the events of the next.
        std::uint8_t running = 0;
        for (const smf::Ev& e : events) {
            const bool own = e.bytes[0] >= 0x80;
            if (own && e.bytes[0] < 0xF0) running = e.bytes[0];
            if (own && e.bytes[0] >= 0xF0) continue;
            // Index of the first data byte: 1 after a status byte, 0 in a running-status event.
            // After {0x90, 0x3C, 0x40}, the event {0x3C, 0x00} has its velocity at index 1; that
            // is 0, so it ends the note and is not counted.
            const std::size_t data = own ? 1 : 0;
            if ((running & 0xF0) == 0x90 && e.bytes.size() > data + 1 && e.bytes[data + 1] != 0) ++notes;
        }
    }
    return notes;
}

struct Opened {
    std::string error;
    smf::Bytes workingCopy;
    std::vector<Node> words;
};

// Every call reuses the same two paths in dir, so the working copy is kept as bytes rather than as
// a path. The words come from the working copy, not from the source. Errors are only stored here;
// the caller must check them.
Opened open(const TempFolder& dir, const smf::Bytes& song, const std::string& mode) {
    const std::string source = dir.file("song"), work = dir.file("work.mid");
    smf::writeFile(source, song);
    Opened opened;
    int added = 0;
    ConvertMidiFile(source, work, added, opened.error);
    opened.workingCopy = smf::readFile(work);
    opened.words = wordsOf(work, mode);
    return opened;
}

// nodes is the number of lyric nodes the format-1 original must give, which keeps two equally
// empty lists from passing as equal.
struct Demo {
    const char* file;
    const char* mode;
    std::size_t nodes;
};

class FormatZeroDemo : public ::testing::TestWithParam<Demo> {};

TEST_P(FormatZeroDemo, ShowsTheWordsOfItsFormatOneOriginalAndPlaysEveryNoteOnce) {
    const Demo& demo = GetParam();
    TempFolder dir;
    const smf::Bytes original = smf::readFile(std::string(LYROVIA_SOURCE_DIR) + "/samples/" + demo.file);
    const smf::Bytes merged = smf::mergedToFormat0(original);
    // These two checks cover the merge helper itself, so a later mismatch points at the
    // conversion.
    ASSERT_EQ(smf::parse(merged).tracks.size(), 1u);
    ASSERT_EQ(soundingNotes(merged), soundingNotes(original));

    const Opened one = open(dir, original, demo.mode);
    const Opened zero = open(dir, merged, demo.mode);
    ASSERT_EQ(one.error, "");
    ASSERT_EQ(zero.error, "");
    EXPECT_EQ(one.words.size(), demo.nodes);
    EXPECT_EQ(zero.words, one.words);
    EXPECT_EQ(soundingNotes(zero.workingCopy), soundingNotes(original));

    // Saving writes the working copy over the song; opened again, it shows the same words.
    const std::string saved = dir.file("saved");
    smf::writeFile(saved, {});
    TrackShorts programs, offsets;
    programs.fill(255);
    offsets.fill(0);
    smf::writeFile(dir.file("work.mid"), zero.workingCopy);
    ASSERT_TRUE(CopyMidiWithChanges(dir.file("work.mid"), {100, 100}, programs, saved, 0, offsets));
    const Opened reopened = open(dir, smf::readFile(saved), demo.mode);
    ASSERT_EQ(reopened.error, "");
    EXPECT_EQ(reopened.words, one.words);
    EXPECT_EQ(soundingNotes(reopened.workingCopy), soundingNotes(original));
}

INSTANTIATE_TEST_SUITE_P(Samples, FormatZeroDemo,
                         ::testing::Values(Demo{"twinkle_twinkle.kar", ".KAR", 145},
                                           Demo{"amazing_grace.mid", ".MID", 84}),
                         [](const ::testing::TestParamInfo<Demo>& p) {
                             // Drops the leading dot, since a test name may hold only letters,
                             // digits and underscores: ".KAR" becomes "KAR". Demos in this suite
                             // therefore need different modes.
                             return std::string(p.param.mode + 1);
                         });

}  // namespace
}  // namespace lyrovia::song
