// The channel strips without a window: the levels of the strip and master rules, the mute and solo rules
// acting on the engine at once, the activity meters, and what each strip shows.
#include "app/session/channel_levels.h"
#include "app/session/instrument_names.h"
#include "app/session/song_session.h"
#include "app/session/strip_states.h"
#include "app/tests/support/session_fixture.h"
#include "song/tests/lyrics_fixtures.h"

#include <gtest/gtest.h>

#include <functional>

namespace lyrovia::gui {
namespace {

using namespace song::fixtures;

// M stands for what the master volume adds: 0 at 100, 32 at 125, 64 at 150 and -64 at 50. The
// strip rule then gives M + 2 x offset + 60 and the master rule M + offset + 60, both cut to
// 0-100. With master 100 and offset -31 the strip rule reaches -62 + 60 = -2, so 0, while the
// master rule still gives 29.
TEST(ChannelLevels, StripAndMasterRulesCountTheOffsetTwiceAndOnceWithinTheEnginesRange) {
    struct Case {
        int master, offset;
        bool mute;
        int strip, masterRule;
    } cases[] = {
        {150, 32, false, 100, 100},  // levels 128 and 96: both past the top
        {50, 0, false, 0, 0},        // level -64: below silence
        {100, 0, false, 60, 60},    {100, 10, false, 80, 70},
        {100, -31, false, 0, 29},   {125, -5, false, 82, 87},  // M = 32: 32 - 10 + 60 and 32 - 5 + 60
        {150, 32, true, 0, 0},                                 // muted: -128 whatever the volumes
    };
    for (const Case& c : cases) {
        // The empty braces zero the table, so channel 7 is the one entry that differs from the
        // untouched table used below.
        ChannelSettingsTable settings{};
        settings[7].VolumeOffset = c.offset;
        settings[7].Mute = c.mute;
        EXPECT_EQ(stripRuleVolumes(c.master, settings)[7], c.strip) << c.master << " " << c.offset;
        EXPECT_EQ(masterRuleVolumes(c.master, settings)[7], c.masterRule) << c.master << " " << c.offset;
        // Compared with an untouched table at the same master volume, not with a fixed number,
        // because the master volume moves the untouched channels too.
        EXPECT_EQ(stripRuleVolumes(c.master, settings)[63], stripRuleVolumes(c.master, {})[63])
            << "other channels keep their own level";
    }
}

// Programs count from 0 here, as in the MIDI bytes, so the last one is 127. A number just outside
// either end gives an empty name instead of failing.
TEST(InstrumentNames, TheGeneralMidiProgramsInOrder) {
    EXPECT_EQ(instrumentName(0), "Acoustic Grand Piano");
    EXPECT_EQ(instrumentName(24), "Acoustic Guitar (nylon)");
    EXPECT_EQ(instrumentName(87), "Lead 8 (bass + lead)");
    EXPECT_EQ(instrumentName(127), "Gunshot");
    EXPECT_EQ(instrumentName(128), "");
    EXPECT_EQ(instrumentName(-1), "");
    // Catches a gap in the table that the four sampled names would miss.
    for (int p = 0; p < kProgramCount; ++p)
        EXPECT_FALSE(instrumentName(p).empty()) << p;
}

// A song whose channels 0 and 9 play.
Bytes twoChannelSong() {
    // At 96 ticks to the quarter note, each note lasts one quarter. The first track holds just the
    // tempo, so channel 0 plays in track 1 and channel 9 in track 2.
    return smf({track({tempo(0, 500000), endOfTrack()}),
                track({raw(0, {0xC0, 40}), lyric(0, "La"), raw(0, {0x90, 60, 100}), raw(96, {0x80, 60, 0}),
                       endOfTrack()}),
                track({raw(0, {0x99, 36, 100}), raw(96, {0x89, 36, 0}), endOfTrack()})},
               96);
}

class ChannelStripsTest : public testing::SessionFixture {
protected:
    // Brings the session to the point where changes reach a playing engine: the song is loaded, an
    // engine handle is set, and play() is followed by started(). It returns void because
    // ASSERT_TRUE can be used only in a function that returns nothing.
    void loadPlaying() {
        session_.load(folder_.write("song.mid", twoChannelSong()));
        ASSERT_TRUE(st().SongLoaded);
        int engineInstance = 0;
        st().EngineHandle = reinterpret_cast<ZEL_HANDLE>(&engineInstance);
        session_.play();
        session_.started();
        engine_.playing = true;
        // Drops the calls made by loading and starting, so the tests count just those of their own
        // steps.
        engine_.calls.clear();
    }
};

// Each row plays the song afresh, runs its steps, then checks the flags, the volumes sent to the
// engine and the session's copy of them. At the default master volume an untouched channel has 60.
// A muted channel, or one left out while another is soloed, has 0.
TEST_F(ChannelStripsTest, MuteSoloAndVolumeReachThePlayingSongAtOnce) {
    using Step = std::function<void(SongSession&)>;
    // The slider's sign is the reverse of the offset's: setChannelVolume(1, -5) raises channel 1
    // and setChannelVolume(0, 20) lowers channel 0. With master 125 they give 32 + 10 + 60 = 102,
    // cut to 100, and 32 - 40 + 60 = 52.
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::vector<int> muted, soloed;            // channels 0-15 with the flag set afterwards
        std::vector<std::pair<int, int>> volumes;  // channel, engine volume
    } cases[] = {
        {"mute", {[](SongSession& s) { s.setChannelMute(2, true); }}, {2}, {}, {{2, 0}, {0, 60}, {63, 60}}},
        {"unmute",
         {[](SongSession& s) { s.setChannelMute(2, true); },
          [](SongSession& s) { s.setChannelMute(2, false); }},
         {},
         {},
         {{2, 60}}},
        {"a solo over another solo",
         {[](SongSession& s) { s.setChannelSolo(5, true); },
          [](SongSession& s) { s.setChannelSolo(3, true); }},
         {},
         {3},
         {{3, 60}, {5, 0}, {0, 0}, {40, 0}}},
        {"the last solo taken away",
         {[](SongSession& s) { s.setChannelSolo(3, true); },
          [](SongSession& s) { s.setChannelSolo(3, false); }},
         {},
         {},
         {{3, 60}, {5, 60}}},
        {"mute takes away solo",
         {[](SongSession& s) { s.setChannelSolo(4, true); },
          [](SongSession& s) { s.setChannelMute(4, true); }},
         {4},
         {},
         {{4, 0}, {0, 60}}},
        {"solo takes away mute",
         {[](SongSession& s) { s.setChannelMute(6, true); },
          [](SongSession& s) { s.setChannelMute(1, true); },
          [](SongSession& s) { s.setChannelSolo(6, true); }},
         {1},
         {6},
         {{6, 60}, {1, 0}, {0, 0}}},
        {"volume with master",
         {[](SongSession& s) { s.setMasterVolume(125); }, [](SongSession& s) { s.setChannelVolume(1, -5); },
          [](SongSession& s) { s.setChannelVolume(0, 20); }},
         {},
         {},
         {{1, 100}, {0, 52}, {2, 92}}},  // M = 32: 32 + 10, 32 - 40, 32
        {"volume while muted",
         {[](SongSession& s) { s.setChannelMute(1, true); },
          [](SongSession& s) { s.setChannelVolume(1, -10); }},
         {1},
         {},
         {{1, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        loadPlaying();
        for (const Step& step : c.steps) {
            // One step may change several flags, as when a solo replaces another or lifts a mute,
            // yet it must send the volumes in a single call.
            const std::size_t before = engine_.calls.size();
            step(session_);
            EXPECT_EQ(engine_.calls.size(), before + 1) << "each change reaches the engine";
            EXPECT_EQ(engine_.calls.back(), "setVolume");
        }
        for (int ch = 0; ch < kStripCount; ++ch) {
            const ChannelSetting& s = st().ChannelSettings[std::size_t(ch)];
            // Both lists are checked against all the strips, so a flag left on a channel the row
            // doesn't list fails too.
            EXPECT_EQ(s.Mute != 0, std::count(c.muted.begin(), c.muted.end(), ch) == 1) << ch;
            EXPECT_EQ(s.Solo != 0, std::count(c.soloed.begin(), c.soloed.end(), ch) == 1) << ch;
        }
        ASSERT_EQ(engine_.channelVolumes.size(), std::size_t(kChannelTables));
        // The engine's table reaches past the strips; the rows with channels 40 and 63 show that
        // solo and master rules cover those channels as well.
        for (auto [ch, volume] : c.volumes) {
            EXPECT_EQ(engine_.channelVolumes[std::size_t(ch)], volume) << "channel " << ch;
            EXPECT_EQ(st().EngineVolumes[std::size_t(ch)], volume) << "channel " << ch;
        }
        // The rows share one session, so each depends on this close. Without it, channel 1, muted
        // in "solo takes away mute", would still be silent in "volume with master", which expects
        // 100.
        session_.close();
        EXPECT_EQ(st().ChannelSettings[1].Mute, 0) << "closing the song clears the choices";
    }
}

// The fixture's session starts with no song and no engine handle, so the slider must leave both
// the table and the engine alone.
TEST_F(ChannelStripsTest, WithoutASongTheVolumeSliderChangesNoOffset) {
    session_.setChannelVolume(3, -20);
    EXPECT_EQ(st().ChannelSettings[3].VolumeOffset, 0);
    EXPECT_TRUE(engine_.calls.empty()) << "no engine instance, no call";
    session_.setChannelMute(16, true);  // past the strips: nothing changes
    // The table has an entry for channel 16 although no strip shows it, so this reads a real
    // setting.
    EXPECT_EQ(st().ChannelSettings[16].Mute, 0);
}

// The meter keeps the note's full value, loses 5 a poll and shows a quarter of it, rounded down.
// Note 60 shows 60 / 4 = 15 on the first poll, then 55 / 4 = 13.
TEST_F(ChannelStripsTest, TheMetersFollowTheNotesAndFallBackWhenTheChannelIsSilent) {
    loadPlaying();
    session_.noteSounded(9, 36);
    session_.noteSounded(0, 60);
    session_.poll(false);
    EXPECT_EQ(st().StripMeters[0], 15) << "a quarter of the note's value";
    EXPECT_EQ(st().StripMeters[9], 9);
    EXPECT_EQ(st().StripMeters[1], 0);
    session_.poll(false);
    EXPECT_EQ(st().StripMeters[0], 13) << "falls by 5 a poll before the quarter";
    // These make 14 polls in all, more than the 13 that bring 60 down to 0, so the zeros below
    // also show that the level stops there and does not turn negative.
    for (int i = 0; i < 12; ++i)
        session_.poll(false);
    EXPECT_EQ(st().StripMeters[0], 0);
    EXPECT_EQ(st().StripMeters[9], 0);
    session_.noteSounded(0, 127);
    session_.poll(false);
    EXPECT_EQ(st().StripMeters[0], 31);
    session_.stop();
    EXPECT_EQ(st().StripMeters[0], 0) << "Stop clears the meters";
}

TEST_F(ChannelStripsTest, EachStripShowsItsChannelsInstrumentAndWhetherTheSongUsesIt) {
    // Indexed by track, not by channel: the strip has to be found through each entry's channel
    // field.
    TrackInfos tracks{};
    tracks[1].channel = 0;
    tracks[1].currentProgram = 40;
    tracks[2].channel = 9;
    tracks[2].currentProgram = 0;
    tracks[2].severalPrograms = true;
    tracks[3].channel = 4;  // a channel without a program
    MainWindowState s;
    s.SongLoaded = true;
    // 255 means that no other program is known for the channel, so the hint comes from the track's
    // own program.
    s.ShownInstrument.fill(255);
    s.ChannelSettings[0].Mute = 1;
    s.ChannelSettings[9].Solo = 1;
    s.ChannelSettings[9].VolumeOffset = 12;
    s.StripMeters[9] = 7;

    StripStates strips = stripStates(s, tracks);
    EXPECT_TRUE(strips[0].Used);
    EXPECT_EQ(strips[0].InstrumentHint, "Violin");
    EXPECT_TRUE(strips[0].Mute);
    EXPECT_EQ(strips[9].InstrumentHint, "Acoustic Grand Piano and Others");
    EXPECT_TRUE(strips[9].Solo);
    // The slider shows the offset with its sign reversed, matching what setChannelVolume takes.
    EXPECT_EQ(strips[9].Volume, -12);
    EXPECT_EQ(strips[9].Activity, 7);
    EXPECT_EQ(strips[4].InstrumentHint, "No Instrument Availiable");
    EXPECT_TRUE(strips[4].Used);
    EXPECT_FALSE(strips[5].Used);
    EXPECT_EQ(strips[5].InstrumentHint, "No Instrument Availiable");
    EXPECT_EQ(strips[0].NumberHint, "Channel 1");
    EXPECT_EQ(strips[15].NumberHint, "Channel 16");

    s.ShownInstrument[0] = 127;  // the engine reported a program change
    EXPECT_EQ(stripStates(s, tracks)[0].InstrumentHint, "Gunshot");
    // The track table still lists channel 0 here, so the loaded flag alone turns the strip off.
    s.SongLoaded = false;
    EXPECT_FALSE(stripStates(s, tracks)[0].Used) << "no song, no strip in use";
}

}  // namespace
}  // namespace lyrovia::gui
