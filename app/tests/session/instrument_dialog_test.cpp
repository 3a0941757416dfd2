// A strip's instrument dialog and channel information without a window: what the dialog opens on, the
// programs tried while it is open reaching the engine at once, what OK and Cancel leave behind, and the
// saved song playing the instrument OK kept.
#include "app/session/song_session.h"
#include "app/session/strip_states.h"
#include "app/tests/support/session_fixture.h"
#include "song/tests/lyrics_fixtures.h"

#include <gtest/gtest.h>

namespace lyrovia::gui {
namespace {

using namespace song::fixtures;
using Programs = std::vector<std::pair<std::int32_t, int>>;

// Channel 0 opens on the violin and changes to the cello; channel 2 has no program, so the song does not
// say which channel its track plays; channel 9 plays the drums.
Bytes instrumentSong() {
    // The first track holds just the tempo, so channel 0 plays in track 1. The change from program
    // 40 to 42 between its notes is what gives the hint its "and Others", and the text event
    // supplies the Info line of the channel information.
    return smf({track({tempo(0, 500000), endOfTrack()}),
                track({raw(0, {0xC0, 40}), text(0, "Strings by the band"), lyric(0, "La"),
                       raw(0, {0x90, 60, 100}), raw(96, {0x80, 60, 0}), raw(0, {0xC0, 42}),
                       raw(0, {0x90, 62, 100}), raw(96, {0x80, 62, 0}), endOfTrack()}),
                track({raw(0, {0x92, 48, 100}), raw(96, {0x82, 48, 0}), endOfTrack()}),
                track({raw(0, {0xC9, 0}), raw(0, {0x99, 36, 100}), raw(96, {0x89, 36, 0}), endOfTrack()})},
               96);
}

// The first program and whether there are others, of the track that plays channel in the file at path,
// as the song reader finds them.
std::pair<int, bool> programOf(const std::string& path, int channel) {
    int songTempo = 0;
    std::uint32_t end = 0;
    // Reading the file fills the shared track table, which is all that is wanted here, so the
    // lyric list is freed at once. The strips' hints read the same table, so call this after the
    // session has closed its song.
    song::FreeLyricList(song::ExtractLyrics(path, ".MID", songTempo, end));
    for (const song::trackInfo& t : song::TrackInfoTable())
        if (t.channel == channel) return {t.initialProgram, t.severalPrograms};
    // The same 255 that stands for no program elsewhere, since 0 is a real instrument, the grand
    // piano.
    return {255, false};
}

class InstrumentDialogTest : public testing::SessionFixture {
protected:
    // Lends its address as the engine handle. As a member it lasts as long as the fixture, so the
    // handle stays valid for the whole test.
    int engineInstance_ = 0;
    std::string path_;

    // Opens the song without playing it, then sets the engine handle that lets tried programs
    // through. Opening must send no instruments itself, because the tests compare the engine's
    // whole list.
    void load() {
        path_ = folder_.write("song.mid", instrumentSong());
        ASSERT_TRUE(session_.open(path_));
        ASSERT_TRUE(st().SongLoaded);
        st().EngineHandle = reinterpret_cast<ZEL_HANDLE>(&engineInstance_);
        engine_.calls.clear();
    }
    // Falls back to an empty dialog when there is none, so a failed check is reported and the test
    // goes on without reading an empty optional. ASSERT_TRUE is no choice here, as the function
    // returns a value.
    InstrumentDialog dialog(int channel) {
        std::optional<InstrumentDialog> d = session_.instrumentDialog(channel);
        EXPECT_TRUE(d.has_value());
        return d.value_or(InstrumentDialog{});
    }
    // Goes through the strip states with the song's track table, so it gives the text the strip
    // would show now.
    std::string instrumentHint(int channel) {
        return stripStates(st(), song::TrackInfoTable())[std::size_t(channel)].InstrumentHint;
    }
};

// A channel without a program opens on 255 with a single space as its name. Channel 2 has notes
// but no program, so no track is found for it and it looks the same as the unused channel 5.
TEST_F(InstrumentDialogTest, OpensOnTheInstrumentTheStripShows) {
    load();
    struct Case {
        int channel;
        bool track, hasInstrument;
        int opening, initial;
        const char* current;
    } cases[] = {
        {0, true, true, 40, 40, "Violin"},
        {9, true, true, 0, 0, "Acoustic Grand Piano"},
        {2, false, false, 255, 255, " "},
        {5, false, false, 255, 255, " "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channel);
        const InstrumentDialog d = dialog(c.channel);
        EXPECT_EQ(d.caption, "Channel : " + std::to_string(c.channel + 1));
        EXPECT_EQ(d.track.has_value(), c.track);
        EXPECT_EQ(d.hasInstrument, c.hasInstrument);
        EXPECT_EQ(d.opening, c.opening);
        EXPECT_EQ(d.initialProgram, c.initial);
        EXPECT_EQ(d.current, c.current);
    }
    // A program reported by the engine takes the place of the one read from the file: the dialog
    // moves from the violin, 40, to the flute, 73.
    session_.programChanged(0, 73);  // the engine played another program on the channel
    EXPECT_EQ(dialog(0).opening, 73);
    EXPECT_EQ(dialog(0).current, "Flute");
    EXPECT_FALSE(session_.instrumentDialog(16)) << "past the strips";
    session_.close();
    EXPECT_FALSE(session_.instrumentDialog(0)) << "no song, no dialog";
}

// The dialog object carries what was tried from one call to the next, so each round works on one
// object. Trying a program changes the engine; the session's own tables change just when OK keeps
// a different program.
TEST_F(InstrumentDialogTest, TriedProgramsPlayAtOnceCancelPutsTheFirstBackOkKeepsTheLast) {
    load();
    InstrumentDialog d = dialog(0);
    session_.tryInstrument(d, 56);
    session_.tryInstrument(d, 24);
    EXPECT_EQ(engine_.instruments, (Programs{{0, 56}, {0, 24}})) << "each choice reaches the engine at once";
    session_.cancelInstrument(d);
    EXPECT_EQ(engine_.instruments.back(), (std::pair<std::int32_t, int>{0, 40})) << "Cancel: the first back";
    EXPECT_FALSE(st().SongChanged);
    // Still 255, so the strip goes back to the program in the song's track, which is why the next
    // check finds the violin.
    EXPECT_EQ(st().ShownInstrument[0], 255);
    EXPECT_EQ(instrumentHint(0), "Violin and Others");

    engine_.instruments.clear();
    // Opened afresh, as the first dialog has already been used. Cancel and then OK on the opening
    // program must both find nothing to do.
    InstrumentDialog untouched = dialog(0);
    session_.cancelInstrument(untouched);
    session_.confirmInstrument(untouched, untouched.opening);
    EXPECT_TRUE(engine_.instruments.empty()) << "nothing tried, nothing to put back or keep";
    EXPECT_FALSE(untouched.confirmed);
    EXPECT_FALSE(st().SongChanged);
    session_.tryInstrument(untouched, 56);
    // The engine was left on 56, so OK has to send 40 to undo the trial, although the choice
    // itself counts as no change to the song.
    session_.confirmInstrument(untouched, untouched.initialProgram);  // Restore Original, then OK
    EXPECT_EQ(engine_.instruments, (Programs{{0, 56}, {0, 40}})) << "OK on the song's own puts it back";
    EXPECT_FALSE(untouched.confirmed);
    EXPECT_FALSE(st().SongChanged);

    d = dialog(0);
    session_.tryInstrument(d, 56);
    session_.tryInstrument(d, 24);
    session_.confirmInstrument(d, 24);
    EXPECT_TRUE(d.confirmed);
    // Looks at the last program sent, so it holds whether or not OK sends 24 again after the trial
    // already did.
    EXPECT_EQ(engine_.instruments.back(), (std::pair<std::int32_t, int>{0, 24})) << "OK keeps the last";
    EXPECT_TRUE(st().SongChanged);
    EXPECT_EQ(st().ShownInstrument[0], 24) << "the next Play hands it to the engine";
    EXPECT_EQ(st().SavedInstrument[1], 24) << "by track: channel 0 plays in track 1";
    EXPECT_EQ(instrumentHint(0), "Acoustic Guitar (nylon) and Others");
    // The opening program follows the kept choice, while initialProgram still comes from the file,
    // which has not been saved yet.
    EXPECT_EQ(dialog(0).opening, 24) << "the dialog opens on it next time";
    EXPECT_EQ(dialog(0).initialProgram, 40) << "Restore Original still offers the song's own";
}

// With no program in the file there is nothing for OK to replace or for Cancel to restore, so a
// trial is heard but leaves no trace in the session.
TEST_F(InstrumentDialogTest, AChannelWithoutAProgramKeepsNothingAndPutsNothingBack) {
    load();
    for (int channel : {2, 5}) {
        SCOPED_TRACE(channel);
        engine_.instruments.clear();
        InstrumentDialog d = dialog(channel);
        session_.tryInstrument(d, 30);
        EXPECT_EQ(engine_.instruments, (Programs{{channel, 30}})) << "the list still plays what it offers";
        // Both endings are run on the same dialog; the single entry checked below shows that
        // neither sent anything.
        session_.confirmInstrument(d, 30);
        session_.cancelInstrument(d);
        EXPECT_EQ(engine_.instruments.size(), 1u);
        EXPECT_FALSE(d.confirmed);
        EXPECT_FALSE(st().SongChanged);
        EXPECT_EQ(st().ShownInstrument[std::size_t(channel)], 255);
        EXPECT_EQ(instrumentHint(channel), "No Instrument Availiable");
    }
    // Channel 0 has a program, so it is the number that is refused here, one above the range and
    // one below it.
    InstrumentDialog d = dialog(0);
    session_.tryInstrument(d, 128);
    session_.confirmInstrument(d, -1);
    EXPECT_FALSE(d.changed) << "only programs 0-127";
    EXPECT_FALSE(d.confirmed);
}

TEST_F(InstrumentDialogTest, TheNextSaveWritesTheKeptInstrumentIntoTheSong) {
    load();
    InstrumentDialog d = dialog(0);
    session_.tryInstrument(d, 73);
    session_.confirmInstrument(d, 73);
    // Saving writes the file and opens it again, so the checks below read the program from the
    // file and not from the kept choice. The pending entry for track 1 goes back to 255, so a
    // later save does not write it again.
    session_.saveCommand();
    EXPECT_FALSE(st().SongChanged);
    EXPECT_EQ(st().SavedInstrument[1], 255) << "written once";
    ASSERT_TRUE(st().SongLoaded) << "saved and opened again";
    EXPECT_EQ(instrumentHint(0), "Flute and Others");
    EXPECT_EQ(dialog(0).initialProgram, 73);
    // Every program change of the channel's track now names the flute; the drums keep theirs.
    const std::string saved = path_;
    session_.close();
    // Closed first, because reading the file refills the track table. The second value stays true:
    // keeping one instrument does not clear the mark for several programs.
    EXPECT_EQ(programOf(saved, 0), (std::pair<int, bool>{73, true}));
    EXPECT_EQ(programOf(saved, 9), (std::pair<int, bool>{0, false}));
}

// The channel number is shown counting from 1. The Info line appears just for a channel whose
// track has text, so channel 9 gives two lines, and the lyric "La" is not listed as text.
TEST_F(InstrumentDialogTest, ChannelInformationListsTheChannelItsInstrumentAndItsTracksText) {
    load();
    struct Case {
        int channel;
        std::vector<std::string> lines;
    } cases[] = {
        {0, {"MIDI Channel : 1", "Current Instrument(s) : Violin", "Info. : \tStrings by the band"}},
        {9, {"MIDI Channel : 10", "Current Instrument(s) : Acoustic Grand Piano"}},
        {5, {"MIDI Channel : 6", "Current Instrument(s) : No Information avilable for this Channel"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channel);
        // A channel the song does not use still gives information, with a line saying there is
        // none; an empty result is for a closed song.
        const std::optional<ChannelInformation> info = session_.channelInformation(c.channel);
        ASSERT_TRUE(info);
        EXPECT_EQ(info->caption, "Channel : " + std::to_string(c.channel + 1));
        EXPECT_EQ(info->lines, c.lines);
    }
    // Program 0 must count as a reported program, not as a missing one, so the line changes from
    // the violin to the piano.
    session_.programChanged(0, 0);
    EXPECT_EQ(session_.channelInformation(0)->lines[1], "Current Instrument(s) : Acoustic Grand Piano");
    session_.close();
    EXPECT_FALSE(session_.channelInformation(0));
}

}  // namespace
}  // namespace lyrovia::gui
