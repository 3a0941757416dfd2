// Which instruments a performance loads and plays: bank selects as General MIDI 2, GS and XG songs use
// them, instruments chosen while a song plays, and what a song change lets go.
#include "platform/music/bank_select.h"
#include "platform/music/performance.h"
#include "platform/music/smf_loader.h"
#include "platform/music/soundfont.h"
#include "platform/music/stepped_output.h"
#include "platform/music/tests/midi_bytes.h"
#include "platform/music/tests/reference_render.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <set>

using namespace lyrovia::music;
using lyrovia::music::testing::slotEnergies;
using lyrovia::music::testing::smf;
using lyrovia::music::testing::TrackBuilder;

namespace {

// The full GM soundfont: it has GS variation banks and several drum kits, which the small one lacks.
constexpr const char* kFullSoundfont = "/usr/share/sounds/sf2/FluidR3_GM.sf2";

std::uint8_t cc(std::uint8_t ch) { return static_cast<std::uint8_t>(0xB0 | ch); }
std::uint8_t pc(std::uint8_t ch) { return static_cast<std::uint8_t>(0xC0 | ch); }

std::shared_ptr<const Segment> segmentOf(const std::vector<std::uint8_t>& bytes) {
    auto r = loadSegmentFromMemory(bytes.data(), bytes.size());
    EXPECT_TRUE(r.segment) << r.error;
    return std::make_shared<const Segment>(std::move(*r.segment));
}

struct Instruments : ::testing::Test {
    void SetUp() override {
        setSoundfontSetting(kFullSoundfont);
        setOutputProvider(&out);
        ASSERT_EQ(perf.initAudio(235, ""), InitResult::Ok) << perf.initError();
    }
    void TearDown() override {
        perf.closeDown();
        setOutputProvider(nullptr);
        setSoundfontSetting("");
    }
    std::set<PresetId> resident() {
        const auto list = perf.residentPresets();
        return {list.begin(), list.end()};
    }
    SteppedOutput out;
    Performance perf;
};

}  // namespace

TEST(BankSelect, NamesTheBankOfEachConvention) {
    struct Case {
        const char* what;
        BankSelect bank;
        bool drumChannel;
        int expected;
    };
    const Case cases[] = {
        {"plain GM", {0, 0}, false, 0},
        {"GS variation in the MSB", {8, 0}, false, 8},
        {"GS variation, map in the LSB", {16, 1}, false, 16},
        {"XG normal voice, variation in the LSB", {0, 8}, false, 8},
        {"XG drum kit on any channel", {127, 0}, false, kDrumBank},
        {"XG SFX kit", {126, 0}, false, kDrumBank},
        {"GM2 melodic, variation in the LSB", {121, 1}, false, 1},
        {"GM2 rhythm", {120, 0}, false, kDrumBank},
        {"the drum channel whatever it says", {8, 0}, true, kDrumBank},
    };
    for (const auto& c : cases)
        EXPECT_EQ(soundfontBank(c.bank, c.drumChannel), c.expected) << c.what;
}

TEST(BankSelect, ASegmentAsksForEachProgramWithTheBankInEffectThere) {
    TrackBuilder t;
    t.event(0, {cc(1), 0, 8}).event(0, {pc(1), 40});      // GS variation
    t.event(0, {cc(11), 0, 127}).event(0, {pc(11), 25});  // XG kit on channel 11
    t.event(0, {pc(9), 16});                              // a kit on the drum channel
    t.event(10, {cc(1), 0, 0}).event(0, {pc(1), 40});     // back to the GM program
    t.event(0, {pc(2), 40});                              // a program asked twice is listed once
    t.event(96, {pc(3), 50}).end();                       // a quarter later
    const auto seg = segmentOf(smf(0, 96, {t}));
    const std::vector<PresetId> expected = {{8, 40}, {kDrumBank, 25}, {kDrumBank, 16}, {0, 40}};
    EXPECT_EQ(presetsAskedFor(*seg, kTicksPerQuarter), expected);
    EXPECT_EQ(presetsAskedFor(*seg, std::numeric_limits<MusicTime>::max()).back(), (PresetId{0, 50}));
}

TEST_F(Instruments, BankSelectsPlayTheVariationAndTheDrumKitTheyName) {
    // Channel 2 on GS bank 8 (a variation of the violin), channel 11 on XG's drum kit bank with kit 25,
    // channel 3 on a bank the soundfont lacks for its program (it plays the GM program instead).
    auto song = [](bool banks) {
        TrackBuilder t;
        if (banks) t.event(0, {cc(2), 0, 8}).event(0, {cc(11), 0, 127}).event(0, {cc(3), 0, 8});
        t.event(0, {pc(2), 40}).event(0, {pc(11), 25}).event(0, {pc(3), 1});
        t.note(0, 2, 67, 110, 192).note(0, 11, 38, 127, 96).end(96);
        return segmentOf(smf(0, 96, {t}));
    };
    std::vector<std::vector<std::int16_t>> renders;
    for (bool banks : {true, false}) {
        auto seg = song(banks);
        ASSERT_TRUE(perf.download(*seg));
        out.setCapture(true);
        ASSERT_TRUE(perf.playSegment(seg, 0));
        out.advance(44100);
        renders.push_back(out.takeCaptured());
        out.setCapture(false);
        if (banks) {
            EXPECT_EQ(perf.channelPreset(2), (PresetId{8, 40}));
            EXPECT_EQ(perf.channelPreset(11), (PresetId{kDrumBank, 25}));
            EXPECT_EQ(perf.channelPreset(3), (PresetId{0, 1}));
        } else {
            EXPECT_EQ(perf.channelPreset(2), (PresetId{0, 40}));
            EXPECT_EQ(perf.channelPreset(11), (PresetId{0, 25}));
        }
        perf.stop(nullptr);
        perf.unload(*seg);
        out.advance(4410);
    }
    ASSERT_EQ(renders[0].size(), renders[1].size());
    double difference = 0, energy = 0;
    for (std::size_t i = 0; i < renders[0].size(); ++i) {
        difference += std::abs(renders[0][i] - renders[1][i]);
        energy += std::abs(renders[1][i]);
    }
    ASSERT_GT(energy, 0);
    EXPECT_GT(difference / energy, 0.3) << "the banks changed little of the sound";
}

TEST_F(Instruments, StartingInsideTheSongSelectsTheBankBeforeTheProgram) {
    TrackBuilder t;
    t.event(0, {pc(4), 40}).event(0, {cc(4), 0, 8}).event(0, {pc(4), 40}).note(0, 4, 60, 100, 96);
    t.note(96, 4, 62, 100, 96).end();
    auto seg = segmentOf(smf(0, 96, {t}));
    ASSERT_TRUE(perf.download(*seg));
    ASSERT_TRUE(perf.playSegment(seg, kTicksPerQuarter));
    out.advance(4410);
    EXPECT_EQ(perf.channelPreset(4), (PresetId{8, 40}));
}

TEST_F(Instruments, OnlyTheSongsInstrumentsAreLoaded) {
    TrackBuilder t;
    t.event(0, {pc(0), 40}).event(0, {pc(1), 73}).note(0, 0, 60, 100, 96).end();
    auto seg = segmentOf(smf(0, 96, {t}));
    ASSERT_TRUE(perf.download(*seg));
    // Neither the piano nor the standard kit: no channel plays before its program change.
    const std::set<PresetId> expected = {{0, 40}, {0, 73}};
    EXPECT_EQ(resident(), expected);
}

TEST_F(Instruments, AnInstrumentPickedWhilePlayingSoundsAtOnceWithoutAGap) {
    // Notes on channel 0 back to back for two seconds.
    TrackBuilder t;
    for (int i = 0; i < 16; ++i)
        t.note(0, 0, static_cast<std::uint8_t>(60 + i % 5), 100, 48);
    auto seg = segmentOf(smf(0, 96, {t.end()}));
    ASSERT_TRUE(perf.download(*seg));
    out.setCapture(true);
    ASSERT_TRUE(perf.playSegment(seg, 0));
    out.advance(22050);
    ASSERT_FALSE(resident().count(PresetId{0, 56}));

    auto patch = perf.allocPMsg(64);
    patch->type = PMSGT_PATCH;
    patch->flags = PMSGF_REFTIME;
    patch->pchannel = 0;
    patch->instrument = 56;
    perf.graph().stampPMsg(*patch);
    ASSERT_TRUE(perf.sendPMsg(std::move(patch)));
    // Loaded by the caller before anything more is rendered.
    EXPECT_TRUE(resident().count(PresetId{0, 56}));

    out.advance(22050);
    EXPECT_EQ(perf.channelPreset(0), (PresetId{0, 56}));
    const auto pcm = out.takeCaptured();
    // Every 10 ms around the change holds sound.
    const auto energies = slotEnergies(pcm, 22050 - 4410, 441, 20);
    for (std::size_t i = 0; i < energies.size(); ++i)
        EXPECT_GT(energies[i], 1e4) << "silent slot " << i;
}

TEST_F(Instruments, ASongThatGoesThroughManyInstrumentsHoldsFewAtATime) {
    // Channel 0 takes up a new program every two seconds (four quarters at 120 bpm), playing a note
    // with each.
    TrackBuilder t;
    for (int k = 0; k < 6; ++k)
        t.event(k ? 96 * 3 : 0, {pc(0), static_cast<std::uint8_t>(40 + k)}).note(0, 0, 60, 100, 96);
    auto seg = segmentOf(smf(0, 96, {t.end()}));
    ASSERT_TRUE(perf.download(*seg));
    EXPECT_EQ(resident(), (std::set<PresetId>{{0, 40}}));
    ASSERT_TRUE(perf.playSegment(seg, 0));
    for (int k = 1; k < 6; ++k) {
        out.advance(44100 + 22050);  // to half a second before the next change
        EXPECT_TRUE(resident().count(PresetId{0, 40 + k})) << "not loaded ahead: " << 40 + k;
        out.advance(22050 + 11025);  // just after it
        EXPECT_EQ(perf.channelPreset(0), (PresetId{0, 40 + k}));
        // Two changes back is gone.
        if (k >= 2) {
            EXPECT_FALSE(resident().count(PresetId{0, 40 + k - 2})) << "still held: " << 40 + k - 2;
        }
    }
    // Started again, the song has its opening instrument loaded before the call returns.
    perf.stop(nullptr);
    ASSERT_TRUE(perf.playSegment(seg, 0));
    EXPECT_TRUE(resident().count(PresetId{0, 40}));
}

TEST_F(Instruments, ASongChangeReleasesThePreviousSongsInstruments) {
    TrackBuilder a;
    a.event(0, {pc(0), 40}).event(0, {cc(1), 0, 8}).event(0, {pc(1), 48}).event(0, {pc(9), 25});
    a.note(0, 0, 60, 100, 96).note(0, 1, 64, 100, 96).note(0, 9, 38, 100, 96).end();
    TrackBuilder b;
    b.event(0, {pc(0), 73}).note(0, 0, 72, 100, 96).end();
    auto first = segmentOf(smf(0, 96, {a}));
    auto second = segmentOf(smf(0, 96, {b}));

    ASSERT_TRUE(perf.download(*first));
    ASSERT_TRUE(perf.playSegment(first, 0));
    out.advance(22050);
    EXPECT_TRUE(resident().count(PresetId{8, 48}));
    const auto during = perf.loadedSamples();
    ASSERT_TRUE(during);

    // What the engine does for a new song: stop, drop the old segment, load and play the new one.
    perf.stop(nullptr);
    perf.unload(*first);
    ASSERT_TRUE(perf.download(*second));
    ASSERT_TRUE(perf.playSegment(second, 0));
    out.advance(22050);
    const std::set<PresetId> expected = {{0, 73}};
    EXPECT_EQ(resident(), expected);
    // The synth's own count: the old song's samples are gone, the flute's are there.
    const auto after = perf.loadedSamples();
    ASSERT_TRUE(after);
    EXPECT_GT(*after, 0u);
    EXPECT_LT(*after, *during / 2);
    // The channels the new song does not use hold nothing.
    EXPECT_EQ(perf.channelPreset(1), std::nullopt);
    EXPECT_EQ(perf.channelPreset(9), std::nullopt);
}

TEST_F(Instruments, NothingIsReleasedWhileTheSongPlays) {
    TrackBuilder t;
    t.event(0, {pc(0), 40}).note(0, 0, 60, 100, 384).end();
    auto seg = segmentOf(smf(0, 96, {t}));
    ASSERT_TRUE(perf.download(*seg));
    ASSERT_TRUE(perf.playSegment(seg, 0));
    out.advance(4410);
    perf.unload(*seg);
    out.advance(4410);
    EXPECT_TRUE(resident().count(PresetId{0, 40}));
    EXPECT_EQ(perf.channelPreset(0), (PresetId{0, 40}));
    out.advance(44100 * 2);  // the song ends; then it goes
    EXPECT_FALSE(resident().count(PresetId{0, 40}));
}

TEST_F(Instruments, AChannelThatPlaysWithoutAProgramChangeHasItsDefaultOnlyWhileASongNeedsIt) {
    TrackBuilder t;
    t.note(0, 0, 60, 100, 96).note(0, 9, 38, 100, 96).end();  // the drum half a second later
    auto seg = segmentOf(smf(0, 96, {t}));
    ASSERT_TRUE(perf.download(*seg));
    EXPECT_EQ(resident(), (std::set<PresetId>{{0, 0}, {kDrumBank, 0}}));
    out.setCapture(true);
    ASSERT_TRUE(perf.playSegment(seg, 0));
    out.advance(33075);
    EXPECT_EQ(perf.channelPreset(0), (PresetId{0, 0}));
    EXPECT_EQ(perf.channelPreset(9), (PresetId{kDrumBank, 0}));
    const auto pcm = out.takeCaptured();
    EXPECT_TRUE(std::any_of(pcm.begin(), pcm.end(), [](std::int16_t s) { return std::abs(s) > 1000; }));

    TrackBuilder b;
    b.event(0, {pc(0), 73}).note(0, 0, 72, 100, 96).end();
    auto second = segmentOf(smf(0, 96, {b}));
    perf.stop(nullptr);
    perf.unload(*seg);
    ASSERT_TRUE(perf.download(*second));
    ASSERT_TRUE(perf.playSegment(second, 0));
    out.advance(22050);
    EXPECT_EQ(resident(), (std::set<PresetId>{{0, 73}}));
}

TEST_F(Instruments, ResetsAndRhythmPartsLeaveTheSynthOnWhatIsAccountedFor) {
    // A GS mode set, channel 10 (0-based) made a rhythm part, a program change there (a kit), and a
    // General MIDI system on later, after which channel 0 plays without a program change.
    TrackBuilder t;
    t.event(0, {0xF0, 0x0A, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7});
    t.event(0, {0xF0, 0x0A, 0x41, 0x10, 0x42, 0x12, 0x40, 0x1A, 0x15, 0x02, 0x0F, 0xF7});
    t.event(0, {pc(10), 25}).event(0, {pc(0), 40}).note(0, 10, 38, 100, 48).note(0, 0, 60, 100, 48);
    t.event(96, {0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7}).note(0, 0, 64, 100, 96).end();
    auto seg = segmentOf(smf(0, 96, {t}));
    ASSERT_TRUE(perf.download(*seg));
    ASSERT_TRUE(perf.playSegment(seg, 0));
    out.advance(11025);
    EXPECT_EQ(perf.channelPreset(10), (PresetId{kDrumBank, 25}));
    EXPECT_EQ(perf.channelPreset(0), (PresetId{0, 40}));
    out.advance(44100);  // past the reset: channel 0 is back on the piano, channel 10 has let go
    EXPECT_EQ(perf.channelPreset(0), (PresetId{0, 0}));
    EXPECT_EQ(perf.channelPreset(10), std::nullopt);
    // What the reset left behind is let go once its voices are gone; the piano stays while channel 0
    // holds it.
    const auto held = resident();
    EXPECT_TRUE(held.count(PresetId{0, 0}));
    EXPECT_FALSE(held.count(PresetId{kDrumBank, 25}));
    EXPECT_FALSE(held.count(PresetId{0, 40}));
}
