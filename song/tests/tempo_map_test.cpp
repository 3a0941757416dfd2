/*
 * Builds small format-1 MIDI files, reads their tempo changes with ReadTempoMap and passes the
 * resulting map to OpeningTempo. The rows share one path, so each file must be written before it
 * is read. Files that are missing or do not start as MIDI must give no map at all.
 */
#include <gtest/gtest.h>

#include "platform/tests/temp_folder.h"
#include "smf_builder.h"
#include "song/tempo_map.h"

namespace {

using lyrovia::song::OpeningTempo;
using lyrovia::song::ReadTempoMap;
using lyrovia::song::TempoChange;
using smf::Track;

TEST(TempoMap, ReadsEveryTrackInTickOrderAndNamesTheOpeningTempo) {
    lyrovia::testing::TempFolder dir;
    const std::string path = dir.file("song.mid");
    const Track notes = Track().ev(0, {0x90, 0x3C, 0x40}).ev(96, {0x80, 0x3C, 0x00}).end();
    struct Row {
        const char* name;
        std::vector<Track> tracks;
        std::vector<TempoChange> map;
        // Beats per minute, from 60000000 divided by the microseconds per beat: 600000 gives 100.
        // Only a tempo at tick 0 counts, the last one if there are several; without one the answer
        // is 120.
        int opening;
    } rows[] = {
        {"28_bpm", {Track().tempo(0, 2142857).end(), notes}, {{0, 2142857}}, 28},
        {"100_bpm_slowing_to_84",
         {Track().tempo(0, 600000).tempo(384, 714286).end(), notes},
         {{0, 600000}, {384, 714286}},
         100},
        {"250_bpm", {Track().tempo(0, 240000).end(), notes}, {{0, 240000}}, 250},
        {"no_tempo", {Track().end(), notes}, {}, 120},
        {"first_tempo_later", {Track().tempo(96, 300000).end(), notes}, {{96, 300000}}, 120},
        // Tempos in other tracks count; at one tick the later one wins, as the player applies them.
        {"tempos_in_two_tracks",
         {Track().tempo(0, 500000).tempo(200, 400000).end(),
          Track().tempo(0, 1000000).tempo(100, 750000).end()},
         {{0, 500000}, {0, 1000000}, {100, 750000}, {200, 400000}},
         60},
        {"zero_and_short_tempos_are_none",
         {Track().tempo(0, 0).ev(0, {0xFF, 0x51, 0x02, 0x07, 0xA1}).tempo(5, 600000).end()},
         {{5, 600000}},
         120},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        smf::writeFile(path, smf::file(1, r.tracks));
        const auto map = ReadTempoMap(path);
        // A song without tempos still gives a map, just an empty one. This check must stay fatal,
        // since the next lines dereference the result.
        ASSERT_TRUE(map);
        EXPECT_EQ(*map, r.map);
        EXPECT_EQ(OpeningTempo(*map), r.opening);
    }
    smf::writeFile(path, {'R', 'I', 'F', 'F'});
    EXPECT_FALSE(ReadTempoMap(path));
    EXPECT_FALSE(ReadTempoMap(dir.file("missing.mid")));
}

}  // namespace
