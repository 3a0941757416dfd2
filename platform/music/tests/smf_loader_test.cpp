/*
 * Builds small MIDI files in memory, loads them and checks the resulting segment or error. Deltas
 * given to the builder add up along each track, and the loader's times come out at 768 to the
 * quarter note, so a tick counts 8 at 96 ticks per quarter and 1.6 at 480. A note-on and its
 * note-off become one event with a duration. Bad headers and bad events have to give an error
 * text, while a track cut off near its end still has to give a segment.
 */
#include "platform/music/smf_loader.h"
#include "platform/music/tests/midi_bytes.h"

#include <gtest/gtest.h>

using namespace lyrovia::music;
using lyrovia::music::testing::smf;
using lyrovia::music::testing::TrackBuilder;

TEST(SmfLoader, Format1ConvertsTicksPairsNotesAndKeepsTempoMap) {
    TrackBuilder conductor;
    // The conductor track ends at tick 384 while the melody stops at 144, so the longer one sets
    // the segment's length.
    conductor.tempo(0, 600000).tempo(192, 300000).end(192);
    TrackBuilder melody;
    melody.event(0, {0xC3, 40})
        .note(0, 3, 60, 100, 96)   // running status is not used here: explicit note off
        .event(0, {0x93, 62, 90})  // note on, then off by velocity 0 with running status
        .event(48, {62, 0})
        .event(0, {0xB3, 7, 99})
        .end(0);
    auto bytes = smf(1, 96, {conductor, melody});
    auto r = loadSegmentFromMemory(bytes.data(), bytes.size());
    ASSERT_TRUE(r.segment) << r.error;
    const Segment& s = *r.segment;
    ASSERT_EQ(s.tempoMap.size(), 2u);  // the default at 0 is replaced by the song's own
    EXPECT_EQ(s.tempoMap[0].microsPerQuarter, 600000u);
    EXPECT_EQ(s.tempoMap[1].time, 192 * 8);
    EXPECT_EQ(s.length, 384 * 8);
    ASSERT_EQ(s.events.size(), 4u);
    EXPECT_EQ(s.events[0].kind, SegmentEventKind::Patch);
    EXPECT_EQ(s.events[0].pchannel, 3);
    EXPECT_EQ(s.events[1].kind, SegmentEventKind::Note);
    EXPECT_EQ(s.events[1].duration, 96 * 8);
    EXPECT_EQ(s.events[2].data1, 62);
    EXPECT_EQ(s.events[2].time, 96 * 8);
    EXPECT_EQ(s.events[2].duration, 48 * 8);
    EXPECT_EQ(s.events[3].kind, SegmentEventKind::Midi);
    EXPECT_EQ(s.events[3].status, 0xB0);
    // 192 ticks at 0.6 s per quarter (= 1.2 s), then 192 ticks at 0.3 s (= 0.6 s).
    EXPECT_EQ(s.referenceSpan(0, s.length, 1.0), 18'000'000);
    // Spans are in units of 100 ns: 1.8 s is 18,000,000, and a rate of 2.0 halves it.
    EXPECT_EQ(s.referenceSpan(0, s.length, 2.0), 9'000'000);
}

TEST(SmfLoader, RmidWrapperAndFormat0) {
    TrackBuilder t;
    t.note(0, 0, 60, 100, 480).end();
    auto inner = smf(0, 480, {t});
    // The four zeros are the RIFF size, left unset. Only the data chunk's length is filled in,
    // little-endian, and the load must succeed all the same.
    std::vector<std::uint8_t> riff = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'R', 'M', 'I', 'D', 'd', 'a', 't', 'a'};
    const auto n = static_cast<std::uint32_t>(inner.size());
    riff.insert(riff.end(),
                {std::uint8_t(n), std::uint8_t(n >> 8), std::uint8_t(n >> 16), std::uint8_t(n >> 24)});
    riff.insert(riff.end(), inner.begin(), inner.end());
    auto r = loadSegmentFromMemory(riff.data(), riff.size());
    ASSERT_TRUE(r.segment) << r.error;
    EXPECT_EQ(r.segment->length, 768);
}

TEST(SmfLoader, BadInputGivesAnErrorText) {
    TrackBuilder noStatus;
    noStatus.event(0, {0x40, 0x40});
    TrackBuilder huge;
    // Two of the largest deltas a file can hold, at 1 tick per quarter: 536,870,910 quarters, or
    // 412,316,858,880 at 768 each, far beyond 32 bits.
    huge.event(0x0FFFFFFF, {0x90, 60, 1}).event(0x0FFFFFFF, {0x80, 60, 0});
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"not midi", {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'}},
        {"short header", {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1}},
        {"format 2", smf(2, 96, {TrackBuilder().end()})},
        {"division 0", smf(1, 0, {TrackBuilder().end()})},
        {"no tracks", smf(1, 96, {})},
        {"running status without status", smf(0, 96, {noStatus})},
        {"too long", smf(0, 1, {huge})},
    };
    for (const auto& c : cases) {
        auto r = loadSegmentFromMemory(c.bytes.data(), c.bytes.size());
        EXPECT_FALSE(r.segment) << c.name;
        EXPECT_FALSE(r.error.empty()) << c.name;
    }
    auto missing = loadSegmentFromFile("/nonexistent/song.mid");
    EXPECT_TRUE(missing.fileNotFound);
}

TEST(SmfLoader, TruncatedTrackKeepsWhatWasRead) {
    TrackBuilder t;
    t.note(0, 0, 60, 100, 96).note(0, 0, 64, 100, 96).end();
    auto bytes = smf(0, 96, {t});
    bytes.resize(bytes.size() - 6);  // cut into the second note's off event and the end of track
    auto r = loadSegmentFromMemory(bytes.data(), bytes.size());
    ASSERT_TRUE(r.segment) << r.error;
    // Still two events, because note-offs are folded into durations and not listed.
    ASSERT_EQ(r.segment->events.size(), 2u);
    EXPECT_GT(r.segment->events[1].duration, 0);  // an unterminated note lasts to the end
}
