#include <climits>

#include <gtest/gtest.h>

#include "platform/tests/temp_folder.h"
#include "smf_builder.h"
#include "song/midi_file.h"

using lyrovia::song::CopyMidiWithChanges;
using lyrovia::song::TrackShorts;
using lyrovia::song::TransposeNote;
using smf::Bytes;
using smf::Track;

using lyrovia::testing::TempFolder;

namespace {

TEST(TransposeNote, FoldsIntoRangeByOctavesAndLeavesPercussionAlone) {
    struct Row {
        std::uint8_t note, channel;
        int shift;
        std::uint8_t expected;
    } rows[] = {
        {125, 0, 5, 118},      {60, 0, -3, 57},     {0, 0, -1, 11},  {127, 0, 12, 127},
        {120, 0, 12, 120},     {5, 0, -100, 1},     {60, 9, 5, 60},  {60, 9, -70, 60},
        {64, 0, INT_MAX, 119}, {64, 0, INT_MIN, 8}, {64, 15, 0, 64},
    };
    for (const Row& r : rows)
        EXPECT_EQ(TransposeNote(r.note, r.channel, r.shift), r.expected)
            << int(r.note) << " on channel " << int(r.channel) << " shifted by " << r.shift;
}

class SongSaver : public ::testing::Test {
protected:
    TrackShorts filled(std::int16_t value) {
        TrackShorts t;
        t.fill(value);
        return t;
    }
    std::string src() const { return dir.file("work.mid"); }
    std::string dst() const { return dir.file("song.mid"); }
    TempFolder dir;
};

// Three tempo events, notes near the top of the range, a percussion track and running status.
Bytes songWith(std::uint32_t micros, std::uint8_t program, std::initializer_list<std::uint8_t> melody,
               std::initializer_list<std::uint8_t> drums) {
    std::vector<std::uint8_t> m(melody), d(drums);
    return smf::file(
        1, {Track().tempo(0, micros).meta(0, 0x03, "Tempo map").tempo(100, micros).tempo(100, micros).end(),
            Track()
                .ev(0, {0xC0, program})
                .ev(0, {0x90, m[0], m[1]})
                .ev(10, {0x90, m[2], m[3]})
                .ev(0, {0x80, m[0], 0x40})
                .ev(0, {0x90, m[2], m[4]})
                .ev(10, {m[5], m[6]})
                .ev(0, {0xB0, 0x07, 0x64})
                .ev(0, {0xE0, 0x00, 0x40})
                .ev(0, {0xF0, 0x02, 0x01, 0xF7})
                .end(),
            Track()
                .ev(0, {0xC9, 0x00})
                .ev(0, {0x99, d[0], d[1]})
                .ev(10, {0x89, d[0], 0x00})
                .ev(0, {0xD9, 0x30})
                .end()});
}

TEST_F(SongSaver, WritesTempoKeyVelocityAndProgramsIntoTheEvents) {
    smf::writeFile(src(), songWith(500000, 5, {125, 120, 60, 0, 10, 62, 100}, {125, 120}));
    const Bytes expected = songWith(600000, 7, {118, 127, 65, 0, 30, 67, 120}, {125, 0});
    // The destination is longer than the song: what lies beyond the song is kept.
    Bytes before(expected.size() + 7, 0xEE);
    smf::writeFile(dst(), before);

    TrackShorts programs = filled(255), offsets = filled(0);
    programs[1] = 7;
    offsets[1] = 20;
    offsets[2] = -200;
    ASSERT_TRUE(CopyMidiWithChanges(src(), {100, 120}, programs, dst(), 5, offsets));

    Bytes after = smf::readFile(dst());
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(Bytes(after.begin(), after.begin() + long(expected.size())), expected);
    EXPECT_EQ(Bytes(after.begin() + long(expected.size()), after.end()), Bytes(7, 0xEE));
}

TEST_F(SongSaver, WritesTheTempoAsA24BitValue) {
    // A tempo event too short for three bytes is left as it is.
    Bytes source = smf::file(0, {Track().tempo(0, 500000).ev(0, {0xFF, 0x51, 0x02, 0xAA, 0xBB}).end()});
    struct Row {
        int bpm;
        std::uint32_t micros;
    } rows[] = {{100, 0x0927C0}, {120, 500000}, {240, 250000}, {1, 0xFFFFFF}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.bpm);
        smf::writeFile(src(), source);
        smf::writeFile(dst(), {});
        ASSERT_TRUE(CopyMidiWithChanges(src(), {r.bpm, 120}, filled(255), dst(), 0, filled(0)));
        EXPECT_EQ(smf::readFile(dst()),
                  smf::file(0, {Track().tempo(0, r.micros).ev(0, {0xFF, 0x51, 0x02, 0xAA, 0xBB}).end()}));
    }
}

// The saved song plays at the speed it was heard at: every tempo of the song, the slowing down and speeding
// up included, is scaled by chosen / own, and a song that opens without a tempo event gets one.
TEST_F(SongSaver, ScalesEveryTempoByTheChosenFactor) {
    const Track notes = Track().ev(0, {0x90, 0x3C, 0x40}).ev(96, {0x80, 0x3C, 0x00}).end();
    struct Row {
        const char* name;
        Track conductor;
        lyrovia::song::TempoScale scale;
        Track expected;
    } rows[] = {
        {"slowing_down_sped_up",
         Track().tempo(0, 600000).tempo(384, 714286).end(),
         {150, 100},
         Track().tempo(0, 400000).tempo(384, 476191).end()},
        {"slowed_to_a_third",
         Track().tempo(0, 2142857).tempo(96, 600000).end(),
         {28, 84},
         Track().tempo(0, 6428571).tempo(96, 1800000).end()},
        {"own_tempo_changes_nothing",
         Track().tempo(0, 600000).tempo(384, 714286).end(),
         {100, 100},
         Track().tempo(0, 600000).tempo(384, 714286).end()},
        {"no_tempo_event",
         Track().meta(0, 0x03, "Words").end(),
         {60, 120},
         Track().tempo(0, 1000000).meta(0, 0x03, "Words").end()},
        {"first_tempo_later",
         Track().tempo(96, 250000).end(),
         {240, 120},
         Track().tempo(0, 250000).tempo(96, 125000).end()},
        {"no_tempo_at_own_speed",
         Track().meta(0, 0x03, "Words").end(),
         {120, 120},
         Track().meta(0, 0x03, "Words").end()},
        {"zero_is_no_tempo",
         Track().tempo(0, 500000).tempo(10, 0).end(),
         {60, 120},
         Track().tempo(0, 1000000).tempo(10, 0).end()},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        smf::writeFile(src(), smf::file(1, {r.conductor, notes}));
        smf::writeFile(dst(), {});
        ASSERT_TRUE(CopyMidiWithChanges(src(), r.scale, filled(255), dst(), 0, filled(0)));
        EXPECT_EQ(smf::parse(smf::readFile(dst())).tracks,
                  smf::parse(smf::file(1, {r.expected, notes})).tracks);
    }
}

// Tables cover 235 tracks; a file with more keeps the programs and velocities of the others.
TEST_F(SongSaver, LeavesTracksBeyondTheTablesAsTheyAre) {
    auto song = [](std::uint8_t changedProgram, std::uint8_t changedVelocity) {
        std::vector<Track> tracks;
        for (int j = 0; j < 240; ++j) {
            bool inTable = j < 235;
            tracks.push_back(Track()
                                 .ev(0, {0xC0, inTable ? changedProgram : std::uint8_t(5)})
                                 .ev(0, {0x90, 0x3C, inTable ? changedVelocity : std::uint8_t(0x40)})
                                 .end());
        }
        return smf::file(1, tracks);
    };
    smf::writeFile(src(), song(5, 0x40));
    smf::writeFile(dst(), {});
    ASSERT_TRUE(CopyMidiWithChanges(src(), {120, 120}, filled(9), dst(), 0, filled(1)));
    EXPECT_EQ(smf::readFile(dst()), song(9, 0x41));
}

TEST_F(SongSaver, FailsOnBadFilesAndArguments) {
    const Bytes good = smf::chunk(Track().ev(0, {0x90, 0x3C, 0x40}).end().data);
    auto with = [](Bytes head, const std::vector<Bytes>& chunks) {
        for (const Bytes& c : chunks)
            head.insert(head.end(), c.begin(), c.end());
        return head;
    };
    struct Bad {
        const char* name;
        Bytes bytes;
        int bpm = 120;
    } cases[] = {
        {"not_MThd", with({'R', 'I', 'F', 'F', 0, 0, 0, 6, 0, 1, 0, 1, 0, 96}, {good})},
        {"header_length_5", with(smf::header(1, 1, 96, 5), {good})},
        {"format_2", with(smf::header(2, 1), {good})},
        {"zero_tracks", smf::header(1, 0)},
        {"format_0_with_two_tracks", with(smf::header(0, 2), {good, good})},
        {"no_division", {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 1}},
        {"not_MTrk", with(smf::header(1, 1), {smf::chunk(Bytes{0, 0xFF, 0x2F, 0}, "MTrx")})},
        {"second_track_missing", with(smf::header(1, 2), {good})},
        {"track_length_FFFFFFFF", with(smf::header(1, 1), {{'M', 'T', 'r', 'k', 0xFF, 0xFF, 0xFF, 0xFF, 0}})},
        {"track_data_short", with(smf::header(1, 1), {{'M', 'T', 'r', 'k', 0, 0, 0, 9, 0, 0xFF, 0x2F, 0}})},
        {"meta_longer_than_track", smf::file(1, {Track().raw({0, 0xFF, 0x51, 0x03, 0x07})})},
        {"sysex_without_F7", smf::file(1, {Track().ev(0, {0xF0, 0x03, 0x01, 0x02})})},
        {"delta_cut_off", smf::file(1, {Track().ev(0, {0x90, 0x3C, 0x40}).raw({0x81})})},
        {"note_cut_off", smf::file(1, {Track().raw({0, 0x90, 0x3C})})},
        {"tempo_0", smf::file(1, {Track().tempo(0, 500000).end()}), 0},
        {"tempo_negative", smf::file(1, {Track().tempo(0, 500000).end()}), -120},
    };
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.name);
        smf::writeFile(src(), c.bytes);
        smf::writeFile(dst(), {});
        EXPECT_FALSE(CopyMidiWithChanges(src(), {c.bpm, 120}, filled(255), dst(), 3, filled(10)));
    }
    // Nor can a song's own tempo be 0 or less.
    smf::writeFile(src(), smf::file(1, {Track().tempo(0, 500000).end()}));
    for (int own : {0, -100})
        EXPECT_FALSE(CopyMidiWithChanges(src(), {120, own}, filled(255), dst(), 0, filled(0))) << own;
}

TEST_F(SongSaver, NeedsBothFilesToExist) {
    smf::writeFile(src(), smf::file(1, {Track().end()}));
    EXPECT_FALSE(CopyMidiWithChanges(src(), {120, 120}, filled(255), dst(), 0, filled(0)));
    EXPECT_FALSE(std::filesystem::exists(dst()));

    smf::writeFile(dst(), {});
    EXPECT_FALSE(CopyMidiWithChanges(dir.file("missing.mid"), {120, 120}, filled(255), dst(), 0, filled(0)));
    EXPECT_TRUE(CopyMidiWithChanges(src(), {120, 120}, filled(255), dst(), 0, filled(0)));
    EXPECT_EQ(smf::readFile(dst()), smf::readFile(src()));
}

// Chunks of other programs between the tracks are copied where they are, and do not count as tracks.
TEST_F(SongSaver, KeepsChunksOfOtherProgramsInPlace) {
    auto song = [](std::uint8_t program) {
        Bytes out = smf::header(1, 2);
        for (const Bytes& c :
             {smf::chunk({'a', 'b'}, "Junk"), smf::chunk(Track().meta(0, 0x03, "Song").end().data),
              smf::chunk({}, "XF~1"), smf::chunk(Track().ev(0, {0xC0, program}).end().data)})
            out.insert(out.end(), c.begin(), c.end());
        return out;
    };
    smf::writeFile(src(), song(5));
    smf::writeFile(dst(), {});
    TrackShorts programs = filled(255);
    programs[1] = 40;
    ASSERT_TRUE(CopyMidiWithChanges(src(), {120, 120}, programs, dst(), 0, filled(0)));
    EXPECT_EQ(smf::readFile(dst()), song(40));
}

}  // namespace
