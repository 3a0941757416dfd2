/*
 * Converts song files with ConvertMidiFile and checks the error text, the number of added tracks
 * and the working copy. The fixture's convert() writes the source, removes an earlier working
 * copy, converts and reads the new one back, so a result never comes from a previous call. Working
 * copies are compared as parsed events at absolute ticks, or byte for byte where chunks have to
 * stand in a fixed place. Two tests also hand a song to ExtractLyrics, because both readers have
 * to agree on where the words are.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "converter_cases.h"
#include "platform/tests/temp_folder.h"
#include "song/lyrics.h"
#include "song/midi_file.h"

using lyrovia::song::ConverterDivision;
using lyrovia::song::ConvertMidiFile;
using smf::Bytes;
using smf::Ev;
using smf::Track;

using lyrovia::testing::TempFolder;

namespace {

struct Result {
    // The converter has to overwrite this: a refused song must report 0 added tracks, not leave
    // the -1.
    int added = -1;
    std::string error;
    // Empty when the conversion left no working copy.
    Bytes workingCopy;
};

class MidiConverter : public ::testing::Test {
protected:
    Result convert(const Bytes& source) {
        smf::writeFile(src(), source);
        // Without this, a refused song after a converted one in the same test would seem to have
        // produced the older working copy.
        std::filesystem::remove(wc());
        Result r;
        ConvertMidiFile(src(), wc(), r.added, r.error);
        if (std::filesystem::exists(wc())) r.workingCopy = smf::readFile(wc());
        return r;
    }
    // The error messages quote this path, so the expected texts are built from src() and not from
    // a fixed name.
    std::string src() const { return dir.file("song.kar"); }
    std::string wc() const { return dir.file("work.mid"); }
    // GoogleTest builds a new fixture for each test, so each has a folder of its own. Calls of
    // convert() within one test share it.
    TempFolder dir;
};

// Whatever format the source has, the working copy is format 1 and keeps the source's division;
// only the layout of the tracks changes.
TEST_F(MidiConverter, WritesEachSongAsConductorPlusOneTrackPerChannel) {
    for (const auto& c : converter_cases::convertingCases()) {
        SCOPED_TRACE(c.name);
        Result r = convert(c.source);
        EXPECT_EQ(r.error, "");
        EXPECT_EQ(r.added, c.addedTracks);
        smf::Parsed wc = smf::parse(r.workingCopy);
        // Stops here if the copy cannot be parsed, as the comparisons below would say nothing
        // about it.
        ASSERT_TRUE(wc.ok);
        EXPECT_EQ(wc.format, 1);
        EXPECT_EQ(wc.division, smf::parse(c.source).division);
        EXPECT_EQ(wc.tracks, c.workingCopy);
    }
}

// Declares the full six header bytes but appends only the tail, so a short tail ends the file in
// the middle of the format, track count or division field.
Bytes headerThen(std::initializer_list<std::uint8_t> tail) {
    Bytes b{'M', 'T', 'h', 'd', 0, 0, 0, 6};
    b.insert(b.end(), tail);
    return b;
}

// Leaves the track count in the header alone, so it may differ from the number of chunks given.
Bytes withTracks(Bytes header, const std::vector<Bytes>& chunks) {
    for (const Bytes& c : chunks)
        header.insert(header.end(), c.begin(), c.end());
    return header;
}

Bytes oneTrack(const Track& t) { return smf::file(1, {t}); }

// The message depends on the point where reading stopped, so each case is valid up to the field it
// tests. A header cut off in the track count and one cut off in the division give different texts,
// for example.
TEST_F(MidiConverter, RefusesBadFilesWithTheirMessage) {
    const Bytes good = smf::chunk(converter_cases::conductor().data);
    const std::string corrupt = "Error: Corrupt or invalid file :" + src();
    // Each delta fits the four bytes of a MIDI delta, but split by channel the two events of
    // channel 0 lie 2 * 0x0FFFFFFF = 0x1FFFFFFE ticks apart, which does not fit.
    Bytes longDelta = smf::file(1, {Track()
                                        .ev(0, {0x90, 0x3C, 0x40})
                                        .ev(0x0FFFFFFF, {0x91, 0x3C, 0x40})
                                        .ev(0x0FFFFFFF, {0x80, 0x3C, 0x00})
                                        .end()});
    struct Bad {
        const char* name;
        Bytes bytes;
        std::string message;
    } cases[] = {
        {"three_bytes", {'M', 'T', 'h'}, corrupt},
        {"not_MThd", withTracks({'M', 'T', 'h', 'x', 0, 0, 0, 6, 0, 1, 0, 1, 0, 96}, {good}), corrupt},
        {"header_length_5", withTracks(smf::header(1, 1, 96, 5), {good}), corrupt},
        {"header_length_8", withTracks(smf::header(1, 1, 96, 8), {good}), corrupt},
        {"no_format", headerThen({0}), corrupt},
        {"format_2", withTracks(smf::header(2, 1), {good}),
         "Error in format of MIDI. Only MIDI type 0 and type 1 are supported."},
        {"no_track_count", headerThen({0, 1, 0}),
         "Error: Unable to read tracks, Corrupt or invalid file :" + src()},
        {"zero_tracks", smf::header(1, 0), "Error: No tracks in the file, Corrupt or invalid file :" + src()},
        {"format_0_with_two_tracks", withTracks(smf::header(0, 2), {good, good}), corrupt},
        {"no_division", headerThen({0, 1, 0, 1, 0}), "Error Reading from " + src()},
        {"not_MTrk", withTracks(smf::header(1, 1), {smf::chunk(Bytes{0, 0xFF, 0x2F, 0}, "MTrx")}), corrupt},
        {"second_track_missing", withTracks(smf::header(1, 2), {good}), corrupt},
        {"no_track_length", withTracks(smf::header(1, 1), {{'M', 'T', 'r', 'k', 0, 0}}),
         "Error Reading from " + src()},
        {"track_length_FFFFFFFF",
         withTracks(smf::header(1, 1), {{'M', 'T', 'r', 'k', 0xFF, 0xFF, 0xFF, 0xFF, 0}}),
         "Track data more than permissible limit (128K)"},
        {"track_data_short",
         withTracks(smf::header(1, 1), {{'M', 'T', 'r', 'k', 0, 0, 0, 100, 0, 0xFF, 0x2F, 0}}),
         "Error reading Track data, Corrupt or invalid file :" + src()},
        {"meta_longer_than_track", oneTrack(Track().raw({0, 0xFF, 0x01, 0x05, 'a', 'b'})), corrupt},
        {"sysex_without_F7", oneTrack(Track().ev(0, {0xF0, 0x03, 0x01, 0x02})), corrupt},
        {"delta_cut_off", oneTrack(Track().ev(0, {0x90, 0x3C, 0x40}).raw({0x81})), corrupt},
        {"channel_event_cut_off", oneTrack(Track().raw({0, 0x90, 0x3C})), corrupt},
        {"delta_beyond_four_bytes", longDelta, corrupt},
        // Split by channel, the meta events lie further apart than one delta can say: nothing is made,
        // so no track is reported split either.
        {"split_track_with_a_gap_beyond_four_bytes",
         smf::file(0, {Track()
                           .meta(0, 0x01, "a")
                           .ev(0, {0x90, 0x3C, 0x40})
                           .ev(0, {0x91, 0x3C, 0x40})
                           .ev(0x0FFFFFFF, {0x80, 0x3C, 0x00})
                           .meta(0x0FFFFFFF, 0x01, "b")
                           .end()}),
         corrupt},
        {"other_chunk_cut_short", withTracks(smf::header(1, 1), {{'J', 'u', 'n', 'k', 0, 0, 0, 9, 1, 2}}),
         corrupt},
        {"other_chunk_but_no_track", withTracks(smf::header(1, 1), {smf::chunk({1, 2}, "Junk")}), corrupt},
    };
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.name);
        Result r = convert(c.bytes);
        EXPECT_EQ(r.error, c.message);
        // This also covers the songs that would have been split: a failure reports 0, even when it
        // is found only while the new tracks are built.
        EXPECT_EQ(r.added, 0);
    }
}

TEST_F(MidiConverter, StopsWhenTheSplitTableIsFull) {
    const std::string limit = "Crossing maximum TrackLimit of 64 ";
    std::vector<Track> hundredAndOne(101, converter_cases::conductor());
    EXPECT_EQ(convert(smf::file(1, hundredAndOne)).error, limit);
    // The largest song of unsplit tracks that still fits: each conductor track takes one of the
    // 100 entries, so the 101 above needed one too many.
    EXPECT_EQ(convert(smf::file(1, std::vector<Track>(100, converter_cases::conductor()))).error, "");

    // Six tracks of sixteen channels take 96 entries; the fifth channel of the seventh needs the 101st.
    Track sixteen;
    for (std::uint8_t ch = 0; ch < 16; ++ch)
        sixteen.ev(0, {std::uint8_t(0x90 | ch), 0x3C, 0x40});
    std::vector<Track> tracks(6, sixteen);
    Track five;
    for (std::uint8_t ch = 0; ch < 5; ++ch)
        five.ev(0, {std::uint8_t(0x90 | ch), 0x3C, 0x40});
    tracks.push_back(five);
    EXPECT_EQ(convert(smf::file(1, tracks)).error, limit);
    // Three channels in place of five bring the table to 96 + 3 = 99 entries.
    tracks.back() = Track().ev(0, {0x90, 0x3C, 0x40}).ev(0, {0x91, 0x3C, 0x40}).ev(0, {0x92, 0x3C, 0x40});
    Result fits = convert(smf::file(1, tracks));
    EXPECT_EQ(fits.error, "");
    // Added tracks are those beyond the source's own: 99 entries out of 7 tracks make 92.
    EXPECT_EQ(fits.added, 6 * 16 + 3 - 7);
}

// One channel spread over many short tracks merges into a track many times longer than any of them.
TEST_F(MidiConverter, MergesAChannelSpreadOverManyTracks) {
    std::vector<Track> tracks{converter_cases::conductor()};
    std::vector<Ev> expected;
    for (std::uint8_t i = 0; i < 60; ++i) {
        // Track i has a note-on at tick i and, under its running status, a note-off at 100 + i.
        // All note-ons, at 0 to 59, thus come before the first note-off at 100, which fixes the
        // merged order.
        tracks.push_back(Track().ev(i, {0x90, std::uint8_t(i), 0x40}).ev(100, {std::uint8_t(i), 0x00}).end());
        expected.push_back({i, {0x90, i, 0x40}});
    }
    // The note-offs keep their running status: every event before them in the merged track is a note-on.
    for (std::uint8_t i = 0; i < 60; ++i)
        expected.push_back({std::uint32_t(100 + i), {i, 0x00}});
    // The merged track has one end event, at the latest end of its sources: 59 + 100 = 159.
    expected.push_back({159, converter_cases::kEnd});

    Result r = convert(smf::file(1, tracks));
    ASSERT_EQ(r.error, "");
    smf::Parsed wc = smf::parse(r.workingCopy);
    ASSERT_TRUE(wc.ok);
    // The conductor and a single track for channel 0, out of 61 source tracks.
    ASSERT_EQ(wc.tracks.size(), 2u);
    EXPECT_EQ(wc.tracks[1], expected);
}

// The words of a karaoke song must land where the lyric extraction looks for them, tracks 1 and 2.
TEST_F(MidiConverter, PutsKaraokeWordsWhereTheLyricExtractionFindsThem) {
    for (const auto& c : converter_cases::convertingCases()) {
        // A search from position 0 backwards can match only at the start of the name, so this
        // selects the cases by prefix.
        if (c.name.rfind("karaoke_words", 0) != 0) continue;
        SCOPED_TRACE(c.name);
        ASSERT_EQ(convert(c.source).error, "");
        int tempo = 0;
        std::uint32_t end = 0;
        // The mode is given separately from the path, so the words are sought as karaoke text
        // although the working copy is named .mid.
        lyrovia::song::TlyricList* list = lyrovia::song::ExtractLyrics(wc(), ".KAR", tempo, end);
        std::vector<std::pair<std::uint32_t, std::string>> words;
        for (auto* node = list; node; node = node->next)
            words.emplace_back(node->startTick, node->text);
        lyrovia::song::FreeLyricList(list);
        // A null list leaves the vector empty and fails here without being dereferenced.
        EXPECT_EQ(words, (std::vector<std::pair<std::uint32_t, std::string>>{{96, "Hel"}, {192, "lo"}}));
        EXPECT_EQ(tempo, 120);
    }
}

TEST_F(MidiConverter, KeepsTheDivisionAndRecoversAfterARefusedFile) {
    Bytes song = smf::file(1, {converter_cases::conductor(), Track().ev(0, {0x90, 0x3C, 0x40}).end()}, 480);
    ASSERT_EQ(convert(song).error, "");
    EXPECT_EQ(ConverterDivision(), 480);

    // A refused file declaring a huge track leaves nothing behind that could hold back the next one.
    Bytes huge = withTracks(smf::header(1, 1, 192), {{'M', 'T', 'r', 'k', 0xFF, 0xFF, 0xFF, 0xF0, 0}});
    // This length runs into the short data, whereas 0xFFFFFFFF in the cases above is turned down
    // by the limit on track data.
    EXPECT_EQ(convert(huge).error, "Error reading Track data, Corrupt or invalid file :" + src());
    // The division is stored from the header before the tracks are read. After a failed conversion
    // ConverterDivision() therefore gives the refused file's value and not that of the last
    // converted song.
    EXPECT_EQ(ConverterDivision(), 192);
    Result again = convert(song);
    EXPECT_EQ(again.error, "");
    EXPECT_EQ(ConverterDivision(), 480);
    EXPECT_EQ(smf::parse(again.workingCopy).tracks.size(), 2u);
}

TEST_F(MidiConverter, ReportsTheFileThatCannotBeReadOrWritten) {
    int added = -1;
    std::string error;
    const std::string missing = dir.file("missing.mid");
    // The error string and the count are reused for all the calls below, so each conversion has to
    // set the text anew.
    ConvertMidiFile(missing, wc(), added, error);
    EXPECT_EQ(error, "Error Reading from " + missing);
    EXPECT_EQ(added, 0);
    const std::string folder = dir.file("");
    ConvertMidiFile(folder, wc(), added, error);
    EXPECT_EQ(error, "Error Reading from " + folder);

    smf::writeFile(src(), smf::file(1, {converter_cases::conductor()}));
    // The parent folder does not exist, so the source reads well and only creating the working
    // copy can fail.
    const std::string unwritable = dir.file("no-such-folder/work.mid");
    ConvertMidiFile(src(), unwritable, added, error);
    EXPECT_EQ(error, "Error Writing to " + unwritable);

    // A split song that cannot be written reports no split tracks: there is no working copy to hold them.
    smf::writeFile(src(), oneTrack(Track().ev(0, {0x90, 0x3C, 0x40}).ev(0, {0x91, 0x3C, 0x40}).end()));
    ConvertMidiFile(src(), unwritable, added, error);
    EXPECT_EQ(error, "Error Writing to " + unwritable);
    EXPECT_EQ(added, 0);
}

// Data bytes before any status byte are read with status 0, two of them, as the lyric extraction and the
// saver read them, so every reader of the song finds its events at the same ticks; meaning nothing, they
// are left out of the working copy.
TEST_F(MidiConverter, ReadsDataBeforeAnyStatusLikeItsOtherReadersAndLeavesItOut) {
    // The data pair at tick 0 comes before any status. The last pair, at 10 + 5 = 15, has no
    // status byte either, but it follows 0x90 and is therefore a note-off to keep.
    const Bytes song = oneTrack(
        Track().ev(0, {0x3C, 0x40}).ev(10, {0x90, 0x3C, 0x40}).meta(0, 0x05, "la").ev(5, {0x3C, 0x00}).end());
    Result r = convert(song);
    EXPECT_EQ(r.error, "");
    // The pair without a status counts as no channel, so the song has one channel and is not
    // split.
    EXPECT_EQ(r.added, 0);
    // The lyric moves to the conductor track, which leaves the note-off directly behind its
    // note-on, so it can keep its running status.
    const std::vector<std::vector<Ev>> expected = {
        {{10, converter_cases::text(0x05, "la")}, {15, converter_cases::kEnd}},
        {{10, {0x90, 0x3C, 0x40}}, {15, {0x3C, 0x00}}, {15, converter_cases::kEnd}}};
    EXPECT_EQ(smf::parse(r.workingCopy).tracks, expected);

    int tempo = 0;
    std::uint32_t end = 0;
    // Reads the source, not the working copy. Tick 10 here matches tick 10 in the expected
    // conductor track above: both readers passed over the first pair with the same length.
    lyrovia::song::TlyricList* list = lyrovia::song::ExtractLyrics(src(), ".MID", tempo, end);
    // The lines below dereference the list, so a null one has to end the test here.
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->startTick, 10u);
    EXPECT_EQ(list->text, "la");
    lyrovia::song::FreeLyricList(list);
}

// Chunks of other programs between the tracks are passed over and kept: the working copy holds them after
// its first track (before it when it has only one, as what follows the last track is not the song's), and
// is otherwise the working copy of the song without them.
TEST_F(MidiConverter, KeepsChunksOfOtherProgramsBesideItsTracks) {
    const Bytes junk = smf::chunk({'x', 'y', 'z'}, "Junk"), empty = smf::chunk({}, "XF~1");
    // Writes the junk chunk before the first track and the empty chunk before track number
    // otherAt. With otherAt 0 both stand before the first track, junk first. The header counts
    // only the tracks.
    auto withChunks = [&](const std::vector<Track>& tracks, std::size_t otherAt) {
        Bytes source = smf::header(tracks.size() == 1 ? 0 : 1, std::uint16_t(tracks.size()));
        for (std::size_t i = 0; i < tracks.size(); ++i) {
            if (i == 0) source.insert(source.end(), junk.begin(), junk.end());
            if (i == otherAt) source.insert(source.end(), empty.begin(), empty.end());
            const Bytes c = smf::chunk(tracks[i].data);
            source.insert(source.end(), c.begin(), c.end());
        }
        return source;
    };
    const struct {
        const char* name;
        std::vector<Track> tracks;
        std::size_t otherAt;
        bool afterFirstTrack;
    } cases[] = {
        {"three tracks",
         {converter_cases::conductor(), Track().ev(0, {0x90, 0x3C, 0x40}).ev(10, {0x3C, 0x00}).end(),
          Track().meta(5, 0x01, "la").end()},
         2,
         true},
        {"one track", {Track().meta(0, 0x03, "Song").end()}, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Converts the same tracks without the foreign chunks, under the same format rule as
        // withChunks, so the chunks are the only difference between the two sources.
        const Result plain = convert(smf::file(c.tracks.size() == 1 ? 0 : 1, c.tracks));
        ASSERT_EQ(plain.error, "");
        Bytes expected = plain.workingCopy;
        // Behind the header chunk: 8 bytes of id and length plus 6 of data.
        std::size_t at = 14;
        // The first track's id is at 14 to 17 and its big-endian length at 18 to 21. Adding the 8
        // bytes of chunk head and that length moves the position behind the track.
        if (c.afterFirstTrack)
            at += 8 + (std::size_t(expected[18]) << 24 | std::size_t(expected[19]) << 16 |
                       std::size_t(expected[20]) << 8 | expected[21]);
        // Both inserts use the same position, so the one made last comes first in the file: junk,
        // then the empty chunk, in the order of the source. In the three-track case they stand
        // together even though the source had a track between them.
        expected.insert(expected.begin() + long(at), empty.begin(), empty.end());
        expected.insert(expected.begin() + long(at), junk.begin(), junk.end());

        const Result kept = convert(withChunks(c.tracks, c.otherAt));
        EXPECT_EQ(kept.error, "");
        EXPECT_EQ(kept.added, plain.added);
        // Compared as raw bytes, since the parsed tracks alone would not show where the foreign
        // chunks went.
        EXPECT_EQ(kept.workingCopy, expected);
    }
}

}  // namespace
