// What the engine keeps in memory: the instruments of the song it plays and those the user picks, and
// nothing of a song it no longer plays.
#include "engine/tests/engine_fixture.h"

#include <set>

using lyrovia::music::kDrumBank;
using lyrovia::music::PresetId;
using lyrovia::music::testing::TrackBuilder;

namespace {

class InstrumentsTest : public EngineTest {
protected:
    std::set<PresetId> resident() {
        lyrovia::music::Performance* perf = engine->performance();
        if (!perf) return {};
        const auto list = perf->residentPresets();
        return {list.begin(), list.end()};
    }
};

}  // namespace

TEST_F(InstrumentsTest, OnlyTheSongsAndThePickedInstrumentsAreLoadedAndASongChangeLetsGo) {
    TrackBuilder first;
    first.event(0, {0xC0, 40}).event(0, {0xC1, 56}).event(0, {0xC9, 25}).note(0, 0, 60, 100, 96).end();
    TrackBuilder second;
    second.event(0, {0xC0, 73}).note(0, 0, 72, 100, 96).end(96 * 8);
    const std::string a = song("a.mid", {first}), b = song("b.mid", {second});
    init();
    // A fresh instance has read no soundfont at all: its first song may change it.
    EXPECT_TRUE(resident().empty());

    ASSERT_EQ(play(a), ZEL_OK);
    advance(200);
    EXPECT_EQ(resident(), (std::set<PresetId>{{0, 40}, {0, 56}, {kDrumBank, 25}}));

    ASSERT_EQ(play(b), ZEL_OK);
    advance(200);
    EXPECT_EQ(resident(), (std::set<PresetId>{{0, 73}}));

    // Picked while the song plays: loaded before the call returns, heard on the channel at once.
    ASSERT_EQ(zelSetInstrument(engine, 5, 20), ZEL_OK);
    EXPECT_TRUE(resident().count(PresetId{0, 20}));
    advance(50);
    EXPECT_EQ(engine->performance()->channelPreset(5), (PresetId{0, 20}));
}
