/*
 * Checks how the MIDI event walker splits track bytes into events under different reading rules. A
 * case holds raw tracks and a set of rules; walk() runs them through one walker and writes the
 * outcome as a line of text, which is compared with the expected line. Offsets count from the
 * start of the track, so a case can be checked by counting bytes. The remaining tests cover the
 * byte cursor and the chunk id checks.
 */
#include "platform/midi/byte_cursor.h"
#include "platform/midi/chunk_id.h"
#include "platform/midi/event_walker.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace lyrovia::midi;

namespace {

using Bytes = std::vector<std::uint8_t>;

// The form the song readers walk and the Standard MIDI File rules the music runtime reads by: the two ends
// between which every reader's rules lie.
constexpr WalkRules kSongForm{};
// Four bytes of seven bits each is the limit the Standard MIDI File format sets for a
// variable-length quantity, so the largest value is 0x0FFFFFFF.
constexpr WalkRules kFileRules{.runningStatus = RunningStatusScope::track,
                               .dataBeforeStatus = DataBeforeStatus::refused,
                               .sysex = SysexForm::lengthPrefixed,
                               .systemMessages = SystemMessages::refused,
                               .endOfTrack = EndOfTrack::endsTheTrack,
                               .longestQuantity = 4};

// Takes the rules by value and changes one of them, leaving the constants alone; the type of the
// second argument picks the overload and so the rule.
WalkRules with(WalkRules rules, DataBeforeStatus value) {
    rules.dataBeforeStatus = value;
    return rules;
}
WalkRules with(WalkRules rules, RunningStatusScope value) {
    rules.runningStatus = value;
    return rules;
}

std::string hex(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "%02X", value);
    return text;
}

const char* cutName(Cut cut) {
    switch (cut) {
    case Cut::insideDelta:
        return "insideDelta";
    case Cut::afterDelta:
        return "afterDelta";
    case Cut::insideEvent:
        break;
    }
    // Reached for insideEvent; with no default in the switch, compilers can warn when Cut gains a
    // value.
    return "insideEvent";
}

// The walk of every track written out: each event as status (r: by running status), @offset+length, the
// delta when not 0 and the data bytes of meta and length-prefixed events; then how the track ended.
std::string walk(const std::vector<Bytes>& tracks, const WalkRules& rules) {
    // One walker serves all the tracks, because running status carried from track to track lives
    // in it; a new walker per track would hide that rule.
    EventWalker walker(rules);
    std::string out;
    for (const Bytes& track : tracks) {
        if (!out.empty()) out += " / ";
        walker.startTrack(track.data(), track.size());
        TrackEvent event;
        WalkStep step;
        // When the loop stops, event still describes the step that failed: its delta after a cut,
        // its status and offset after a refusal. The code below relies on that.
        while ((step = walker.next(event)) == WalkStep::Event) {
            out += hex(event.status) + (event.status == 0xFF ? hex(event.metaType) : "");
            out += (event.usesRunningStatus ? "r@" : "@") + std::to_string(event.offset) + "+" +
                   std::to_string(event.length);
            if (event.delta) out += "(d" + std::to_string(event.delta) + ")";
            // 0 can stand for "no data" because a delta of at least one byte comes before any
            // event, so real data never starts at offset 0.
            if (event.dataOffset)
                out +=
                    "[" + std::to_string(event.dataOffset) + ":" + std::to_string(event.dataLength()) + "]";
            out += " ";
        }
        switch (step) {
        case WalkStep::End:
            out += "End";
            break;
        case WalkStep::Truncated:
            out += "Truncated(d" + std::to_string(event.delta) + " " + cutName(walker.cut()) + ")";
            break;
        case WalkStep::Refused:
            out += "Refused " + hex(event.status) + "@" + std::to_string(event.offset);
            break;
        // Cannot occur after the loop, which runs until the step is something else; listed so that
        // the switch names every step.
        case WalkStep::Event:
            break;
        }
        // A walk that has ended answers the same from then on.
        EXPECT_EQ(walker.next(event), step) << out;
    }
    return out;
}

// tracks is a list of byte lists, so even a single track needs a second pair of braces in the
// tables.
struct WalkCase {
    const char* name;
    WalkRules rules;
    std::vector<Bytes> tracks;
    std::string expected;
};

TEST(MidiWalk, EachRuleDecidesOnlyWhatItNames) {
    // Both forms of system exclusive end at the same byte here: F0 at offset 5 runs through the F7
    // at 8, or reads 02 as a length and takes 7E F7 as data. What differs is the 3C at 10, which
    // continues the note-on in one form and is refused in the other.
    const Bytes songWithSysexAndRunningStatus{0x00, 0x90, 0x3C, 0x40, 0x00, 0xF0,
                                              0x02, 0x7E, 0xF7, 0x00, 0x3C, 0x00};
    // The first event has data bytes but no status before it: either it is read as status 00 with
    // two bytes, or the walk stops at offset 1.
    const Bytes dataFirst{0x00, 0x3C, 0x40, 0x00, 0x90, 0x3C, 0x40};
    const Bytes endInTheMiddle{0x00, 0xFF, 0x2F, 0x00, 0x00, 0x90, 0x3C, 0x40};
    // Five groups of seven bits with only the top one set: 1 << 28 = 268435456. The file rules
    // stop after four bytes, while still inside the delta.
    const Bytes fiveByteDelta{0x81, 0x80, 0x80, 0x80, 0x00, 0x90, 0x3C, 0x40};
    // In the first case the note-on at offset 1 has length 3, status included; the next event
    // starts at 5 after its delta and has length 2, as its status is implied. C1 and D2 take one
    // data byte, so their running form has length 1.
    const WalkCase cases[] = {
        {"running status; program change and channel pressure take one data byte",
         kSongForm,
         {{0x00, 0x90, 0x3C, 0x40, 0x00, 0x3C, 0x00, 0x00, 0xC1, 0x05, 0x00, 0x06, 0x00, 0xD2, 0x10, 0x00,
           0x11}},
         "90@1+3 90r@5+2 C1@8+2 C1r@11+1 D2@13+2 D2r@16+1 End"},
        {"system exclusive through F7; system messages by their lengths; F4 and F7 as statuses",
         kSongForm,
         {{0x00, 0xF0, 0x7E, 0x7F, 0xF7, 0x00, 0xF2, 0x01, 0x02, 0x00, 0xF6,
           0x00, 0xF4, 0x01, 0x02, 0x00, 0x03, 0x04, 0x00, 0xF7, 0x05, 0x06}},
         "F0@1+4 F2@6+3 F6@10+1 F4@12+3 F4r@16+2 F7@19+3 End"},
        {"meta event data", kSongForm, {{0x00, 0xFF, 0x01, 0x02, 'a', 'b'}}, "FF01@1+5[4:2] End"},
        {"through-F7 system exclusive keeps the running status",
         kSongForm,
         {songWithSysexAndRunningStatus},
         "90@1+3 F0@5+4 90r@10+2 End"},
        {"length-prefixed system exclusive cancels it",
         kFileRules,
         {songWithSysexAndRunningStatus},
         "90@1+3 F0@5+4[7:2] Refused 3C@10"},
        {"an F7 escape carries a length",
         kFileRules,
         {{0x00, 0xF7, 0x02, 0x01, 0x02, 0x00, 0x90, 0x3C, 0x40}},
         "F7@1+4[3:2] 90@6+3 End"},
        {"system messages refused",
         kFileRules,
         {{0x00, 0x90, 0x3C, 0x40, 0x00, 0xF8}},
         "90@1+3 Refused F8@5"},
        {"data before any status read with status 0", kSongForm, {dataFirst}, "00r@1+2 90@4+3 End"},
        {"data before any status refused",
         with(kSongForm, DataBeforeStatus::refused),
         {dataFirst},
         "Refused 3C@1"},
        {"end of track read past", kSongForm, {endInTheMiddle}, "FF2F@1+3[4:0] 90@5+3 End"},
        {"end of track ends the track", kFileRules, {endInTheMiddle}, "FF2F@1+3[4:0] End"},
        {"a quantity of any length keeps its low bits", kSongForm, {fiveByteDelta}, "90@5+3(d268435456) End"},
        {"a quantity longer than four bytes cuts the track",
         kFileRules,
         {fiveByteDelta},
         "Truncated(d0 insideDelta)"},
        {"running status starts again with each track",
         kSongForm,
         {{0x00, 0x90, 0x3C, 0x40}, {0x00, 0x3C, 0x00}},
         "90@1+3 End / 00r@1+2 End"},
        {"running status carried from track to track",
         with(kSongForm, RunningStatusScope::file),
         {{0x00, 0x90, 0x3C, 0x40}, {0x00, 0x3C, 0x00}},
         "90@1+3 End / 90r@1+2 End"},
    };
    for (const WalkCase& c : cases) {
        // Adds the case name to a failure, as the comparison alone shows only the two lines of
        // text.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(walk(c.tracks, c.rules), c.expected);
    }
}

TEST(MidiWalk, ATrackCutShortSaysWhereAndKeepsTheDeltaReadBeforeTheCut) {
    // The delta is reported only once it is complete: 0x60 gives 96 and 0x10 gives 16, but a lone
    // 0x81 announces another byte that never comes, so the delta stays 0. Length errors count as
    // insideEvent, since the status was already read.
    const WalkCase cases[] = {
        {"inside a delta", kSongForm, {{0x00, 0x90, 0x3C, 0x40, 0x81}}, "90@1+3 Truncated(d0 insideDelta)"},
        {"after a delta", kFileRules, {{0x00, 0x90, 0x3C, 0x40, 0x60}}, "90@1+3 Truncated(d96 afterDelta)"},
        {"inside a channel event", kSongForm, {{0x10, 0x90, 0x3C}}, "Truncated(d16 insideEvent)"},
        {"a meta event longer than the data",
         kSongForm,
         {{0x00, 0xFF, 0x01, 0x10, 'a'}},
         "Truncated(d0 insideEvent)"},
        {"system exclusive without its F7",
         kSongForm,
         {{0x00, 0xF0, 0x01, 0x02}},
         "Truncated(d0 insideEvent)"},
        {"system exclusive longer than the data",
         kFileRules,
         {{0x00, 0xF0, 0x05, 0x01}},
         "Truncated(d0 insideEvent)"},
    };
    for (const WalkCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(walk(c.tracks, c.rules), c.expected);
    }
}

TEST(MidiWalk, CursorReadsBothByteOrdersAndBoundedQuantities) {
    const Bytes bytes{'R', 'I', 'F', 'F', 0x01, 0x02, 0x03, 0x04, 0x81, 0x80, 0x80, 0x80, 0x00};
    ByteCursor cursor(bytes.data(), bytes.size());
    // A tag that does not match leaves the cursor where it was, so RIFF can still be matched at
    // the same place.
    EXPECT_FALSE(cursor.tag("RIFX"));
    EXPECT_TRUE(cursor.tag("RIFF"));
    // A copy has its own position, so the same four bytes can be read in both byte orders.
    ByteCursor again = cursor;
    EXPECT_EQ(cursor.u32le(), 0x04030201u);
    EXPECT_EQ(again.u32be(), 0x01020304u);
    ByteCursor unbounded = cursor;
    EXPECT_EQ(unbounded.vlq(), 0x10000000u);
    EXPECT_TRUE(unbounded.atEnd());
    // The refused quantity has still used up its four bytes. Had the cursor stayed put, five bytes
    // would remain and the read below would succeed.
    EXPECT_FALSE(cursor.vlq(4));
    EXPECT_FALSE(cursor.u32be());  // one byte left
}

TEST(MidiWalk, OtherProgramsChunkIds) {
    const std::uint8_t track[] = {'M', 'T', 'r', 'k'}, junk[] = {'J', 'u', 'n', 'k'},
                       binary[] = {0, 1, 'a', 'b'};
    EXPECT_TRUE(isTrackChunkId(track));
    // MTrk is a track under either rule and must never pass as another program's chunk.
    for (OtherChunkIds rule : {OtherChunkIds::printable, OtherChunkIds::any}) {
        EXPECT_FALSE(isOtherChunkId(track, rule));
        EXPECT_TRUE(isOtherChunkId(junk, rule));
    }
    // The bytes 0 and 1 are not printable characters, so this id passes only where any bytes are
    // allowed.
    EXPECT_FALSE(isOtherChunkId(binary, OtherChunkIds::printable));
    EXPECT_TRUE(isOtherChunkId(binary, OtherChunkIds::any));
}

}  // namespace
