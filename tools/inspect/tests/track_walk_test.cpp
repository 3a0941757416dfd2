#include "track_walk.h"

#include <gtest/gtest.h>

using lyrovia::inspect::walkMidiFile;

namespace {

std::vector<std::uint8_t> fileWithTracks(const std::vector<std::vector<std::uint8_t>>& tracks,
                                         std::uint16_t declared) {
    std::vector<std::uint8_t> file{
        'M',  'T', 'h', 'd', 0, 0, 0, 6, 0, 1, std::uint8_t(declared >> 8), std::uint8_t(declared),
        0x01, 0xE0};
    for (const auto& track : tracks) {
        file.insert(file.end(),
                    {'M', 'T', 'r', 'k', 0, 0, std::uint8_t(track.size() >> 8), std::uint8_t(track.size())});
        file.insert(file.end(), track.begin(), track.end());
    }
    return file;
}

struct WalkCase {
    const char* name;
    std::vector<std::uint8_t> track;
    std::uint32_t events;
    std::vector<std::uint8_t> channels;
    bool fault;
};

TEST(WorkingCopyWalk, CountsEventsAndChannelsAndStopsAtTheEndOfTheData) {
    const WalkCase cases[] = {
        {"running status and two channels",
         {0x00, 0x90, 0x3C, 0x40, 0x60, 0x3C, 0x00, 0x00, 0xC1, 0x05, 0x00, 0xD1, 0x10, 0x00, 0xFF, 0x2F,
          0x00},
         5,
         {0, 1},
         false},
        {"running-status program change takes one data byte",
         {0x00, 0xC2, 0x05, 0x00, 0x06, 0x00, 0x92, 0x40, 0x40},
         3,
         {2},
         false},
        {"system exclusive, system common and real-time",
         {0x00, 0xF0, 0x7E, 0x7F, 0xF7, 0x00, 0xF2, 0x01, 0x02, 0x00, 0xF8, 0x00, 0xF3, 0x01},
         4,
         {},
         false},
        {"meta event longer than the track", {0x00, 0xFF, 0x01, 0x10, 'a'}, 0, {}, true},
        {"system exclusive without its end", {0x00, 0x90, 0x3C, 0x40, 0x00, 0xF0, 0x01, 0x02}, 1, {0}, true},
        {"data byte with no status before it", {0x00, 0x3C, 0x40}, 0, {}, true},
        {"delta time cut short", {0x00, 0x90, 0x3C, 0x40, 0x81}, 1, {0}, true},
        {"channel event cut short", {0x00, 0x90, 0x3C}, 0, {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto summary = walkMidiFile(fileWithTracks({c.track}, 1));
        ASSERT_TRUE(summary.fault.empty()) << summary.fault;
        ASSERT_EQ(summary.tracks.size(), 1u);
        EXPECT_EQ(summary.tracks[0].events, c.events);
        EXPECT_EQ(summary.tracks[0].channels, c.channels);
        EXPECT_EQ(!summary.tracks[0].fault.empty(), c.fault) << summary.tracks[0].fault;
    }
}

TEST(WorkingCopyWalk, WalksOnlyTheDeclaredTracksAndReportsMissingOnes) {
    std::vector<std::uint8_t> track{0x00, 0xFF, 0x2F, 0x00};
    auto file = fileWithTracks({track, track}, 2);
    // A performance file carries its recording after the tracks: not MIDI data, and not walked.
    file.insert(file.end(), {'R', 'I', 'F', 'F', 0xFF, 0xFF, 0xFF, 0xFF});
    auto summary = walkMidiFile(file);
    EXPECT_TRUE(summary.fault.empty()) << summary.fault;
    EXPECT_EQ(summary.tracks.size(), 2u);
    EXPECT_EQ(summary.division, 480);

    // Chunks of other programs between the tracks are passed over.
    auto withOther = fileWithTracks({track, track}, 2);
    const std::vector<std::uint8_t> junk{'J', 'u', 'n', 'k', 0, 0, 0, 2, 1, 2};
    withOther.insert(withOther.begin() + 14 + 8 + long(track.size()), junk.begin(), junk.end());
    auto other = walkMidiFile(withOther);
    EXPECT_TRUE(other.fault.empty()) << other.fault;
    EXPECT_EQ(other.tracks.size(), 2u);

    auto missing = walkMidiFile(fileWithTracks({track}, 2));
    EXPECT_EQ(missing.tracks.size(), 1u);
    EXPECT_NE(missing.fault.find("track 1"), std::string::npos) << missing.fault;

    auto cut = fileWithTracks({track}, 1);
    cut.resize(cut.size() - 2);
    EXPECT_NE(walkMidiFile(cut).fault.find("cut short"), std::string::npos);
    EXPECT_FALSE(walkMidiFile({'M', 'T', 'h', 'd', 0, 0}).fault.empty());
}

}  // namespace
