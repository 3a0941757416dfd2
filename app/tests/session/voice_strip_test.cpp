// The voice strip's lamps without a window: the voice mute and the MIDI mute, and how the strips' solo
// and mute lamps silence or bring back the recorded voice.
#include "app/session/control_states.h"
#include "app/session/song_session.h"
#include "app/tests/support/session_fixture.h"
#include "platform/fs/fs.h"
#include "song/tests/lyrics_fixtures.h"

#include <gtest/gtest.h>

#include <functional>

namespace lyrovia::gui {
namespace {

using namespace song::fixtures;

// Each test presses the lamps through session_ and then checks three places that must agree: the
// session state st(), the calls and volumes that wave_ and engine_ took down, and what
// controlStates makes of the state for the window.
class VoiceStripTest : public testing::SessionFixture {
protected:
    // Only its address counts: cast to a handle, it gives the session a non-null engine. Being a
    // member, it lives as long as the test.
    int engineInstance_ = 0;

    // A song playing with a performance's voice beside it.
    void loadPerformance(bool withVoice = true) {
        session_.load(folder_.write(
            "song.mid", smf({track({tempo(0, 500000), endOfTrack()}),
                             track({raw(0, {0x90, 60, 100}), raw(96, {0x80, 60, 0}), endOfTrack()})},
                            96)));
        ASSERT_TRUE(st().SongLoaded);
        // Must come after the load, since loading a song drops the voice that was there. Four
        // bytes will do, because the tests only ask whether the file exists.
        if (withVoice) st().RecordedVoicePath = folder_.write("voice.wav", Bytes{'R', 'I', 'F', 'F'});
        st().EngineHandle = reinterpret_cast<ZEL_HANDLE>(&engineInstance_);
        // The cases compare the whole call list, so whatever loading or an earlier close told the
        // wave library must not be in it.
        wave_.calls.clear();
    }
};

TEST_F(VoiceStripTest, TheLampsSilenceTheVoiceOrTheChannelsAndUndoEachOther) {
    using Step = std::function<void(SongSession&)>;
    // Filled by position, so the four flags must keep this order. waveLed and silenced are
    // separate because a solo silences the voice without lighting the voice mute's lamp.
    struct Case {
        const char* name;
        std::vector<Step> steps;
        bool waveLed, midiLed, silenced, midiMuted;
        // "playSilence -1" silences the voice and "playSilence 0" brings it back. As the list is
        // compared whole, a repeated call fails as surely as a lost one.
        std::vector<std::string> waveCalls;        // what the wave library was told, in order
        // Only the channels named are checked: 60 is heard at the normal level, 0 is silent. Solos
        // do not add up: after a solo on 3 and then on 5, channel 5 is at 60 and channel 3 at 0.
        std::vector<std::pair<int, int>> volumes;  // channel, engine volume after the last step
    } cases[] = {
        {"voice mute on",
         {[](SongSession& s) { s.setVoiceMute(true); }},
         true,
         false,
         true,
         false,
         {"playSilence -1"},
         {}},
        {"voice mute on and off",
         {[](SongSession& s) { s.setVoiceMute(true); }, [](SongSession& s) { s.setVoiceMute(false); }},
         false,
         false,
         false,
         false,
         {"playSilence -1", "playSilence 0"},
         {}},
        {"MIDI mute mutes every channel",
         {[](SongSession& s) { s.setMidiMute(true); }},
         false,
         true,
         false,
         true,
         {},
         {{0, 0}, {9, 0}, {63, 0}}},
        {"MIDI mute off clears every mute",
         {[](SongSession& s) { s.setChannelMute(2, true); }, [](SongSession& s) { s.setMidiMute(true); },
          [](SongSession& s) { s.setMidiMute(false); }},
         false,
         false,
         false,
         false,
         {},
         {{0, 60}, {2, 60}, {63, 60}}},
        {"MIDI mute lets the silenced voice go",
         {[](SongSession& s) { s.setVoiceMute(true); }, [](SongSession& s) { s.setMidiMute(true); }},
         false,
         true,
         false,
         true,
         {"playSilence -1", "playSilence 0"},
         {{0, 0}}},
        {"voice mute ends the MIDI mute",
         {[](SongSession& s) { s.setMidiMute(true); }, [](SongSession& s) { s.setVoiceMute(true); }},
         true,
         false,
         true,
         false,
         {"playSilence -1"},
         {{0, 60}, {63, 60}}},
        {"a solo silences the voice, the last solo gone brings it back",
         {[](SongSession& s) { s.setChannelSolo(3, true); },
          [](SongSession& s) { s.setChannelSolo(3, false); }},
         false,
         false,
         false,
         false,
         {"playSilence -1", "playSilence 0"},
         {{3, 60}, {0, 60}}},
        {"a second solo does not silence twice",
         {[](SongSession& s) { s.setChannelSolo(3, true); },
          [](SongSession& s) { s.setChannelSolo(5, true); }},
         false,
         false,
         true,
         false,
         {"playSilence -1"},
         {{5, 60}, {3, 0}}},
        {"muting the soloed channel brings the voice back",
         {[](SongSession& s) { s.setChannelSolo(3, true); },
          [](SongSession& s) { s.setChannelMute(3, true); }},
         false,
         false,
         false,
         false,
         {"playSilence -1", "playSilence 0"},
         {{3, 0}, {0, 60}}},
        {"a solo ends the MIDI mute and silences the voice",
         {[](SongSession& s) { s.setMidiMute(true); }, [](SongSession& s) { s.setChannelSolo(4, true); }},
         false,
         false,
         true,
         false,
         {"playSilence -1"},
         {{4, 60}, {0, 0}}},
        {"every strip muted leaves the voice alone to be heard",
         {[](SongSession& s) {
             // Muting strip by strip reaches channels 0 to 15 and leaves 16 at 60, whereas the
             // MIDI mute also takes channel 63 to 0. It lights no MIDI lamp either, so the two
             // stay distinct even when every strip is muted.
             for (int ch = 0; ch < kStripCount; ++ch)
                 s.setChannelMute(ch, true);
         }},
         false,
         false,
         false,
         false,
         {},
         {{0, 0}, {9, 0}, {15, 0}, {16, 60}}},
        {"the voice mute pressed under a solo keeps its lamp and the voice silenced",
         {[](SongSession& s) { s.setChannelSolo(3, true); }, [](SongSession& s) { s.setVoiceMute(true); },
          [](SongSession& s) { s.setChannelSolo(3, false); }},
         true,
         false,
         true,
         false,
         {"playSilence -1"},
         {{0, 60}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cases may end with a lamp lit or a solo on, as the second solo does with channel 5, so
        // each one starts from a newly loaded song.
        loadPerformance();
        for (const Step& step : c.steps)
            step(session_);
        EXPECT_EQ(st().WaveOutMuteLed, c.waveLed);
        EXPECT_EQ(st().MidiOutMuteLed, c.midiLed);
        EXPECT_EQ(st().VoiceSilenced, c.silenced);
        // The session keeps its own flag to avoid telling the library twice; were the two to drift
        // apart, a later press would send the wrong call or none.
        EXPECT_EQ(wave_.silenced, c.silenced) << "the wave library agrees";
        EXPECT_EQ(st().MidiMuted, c.midiMuted);
        EXPECT_EQ(wave_.calls, c.waveCalls);
        for (auto [ch, volume] : c.volumes)
            EXPECT_EQ(engine_.channelVolumes.at(std::size_t(ch)), volume) << "channel " << ch;
        // The buttons are worked out from the state alone, so this catches a lamp that is right in
        // the session but wrong on the window.
        const ControlStates shown = controlStates(st());
        EXPECT_EQ(shown.WaveOutMuteButton, c.waveLed);
        EXPECT_EQ(shown.MidiOutMuteButton, c.midiLed);
        session_.close();
    }
}

TEST_F(VoiceStripTest, WithoutAVoiceOrWhileRecordingTheLampsStayOff) {
    for (bool recording : {false, true}) {
        SCOPED_TRACE(recording ? "recording" : "no voice");
        // The flag also decides whether there is a voice: the first pass has none and does not
        // record, the second has one and records. Each pass thus has a single reason for the lamps
        // to stay off.
        loadPerformance(recording);
        st().Recording = recording;
        session_.setVoiceMute(true);
        session_.setMidiMute(true);
        EXPECT_FALSE(st().WaveOutMuteLed);
        EXPECT_FALSE(st().MidiOutMuteLed);
        // A refused press must leave no mute behind the dark lamp, or the channels would be silent
        // with nothing to show why.
        EXPECT_FALSE(st().MidiMuted);
        EXPECT_TRUE(wave_.calls.empty());
        const ControlStates shown = controlStates(st());
        // Joined with "or", so a single one of the three controls being enabled is enough to fail.
        EXPECT_FALSE(shown.WaveOutSlider || shown.VoiceTrackBtn1 || shown.VoiceTrackBtn2);
        st().Recording = false;
        session_.close();
    }
}

TEST_F(VoiceStripTest, TheStripsKeepTheirOwnMuteLampsUnderTheMidiMute) {
    loadPerformance();
    session_.setChannelMute(2, true);
    session_.setMidiMute(true);
    // A copy of the strips as they are now; it does not follow later presses, which is why
    // controlStates is asked again after each of them.
    StripStates strips = controlStates(st()).Strips;
    EXPECT_TRUE(strips[2].Mute);
    EXPECT_FALSE(strips[0].Mute) << "the MIDI mute lights no strip";
    session_.setChannelMute(5, true);  // pressed while everything is muted
    EXPECT_TRUE(controlStates(st()).Strips[5].Mute);
    // Takes away both the mute set before the MIDI mute (2) and the one set during it (5), so
    // neither comes back as it was.
    session_.setMidiMute(false);
    strips = controlStates(st()).Strips;
    for (int ch = 0; ch < kStripCount; ++ch)
        EXPECT_FALSE(strips[std::size_t(ch)].Mute) << "every mute went with the MIDI mute: " << ch;
    EXPECT_EQ(engine_.channelVolumes.at(5), 60);
}

// Covers the two ways a voice goes: closing the song, here with the voice mute and a solo on, and
// loading another file without closing, here with the MIDI mute on.
TEST_F(VoiceStripTest, WhenTheVoiceGoesBothLampsGoOffAndEverythingIsHeardAgain) {
    loadPerformance();
    session_.setVoiceMute(true);
    session_.setChannelSolo(1, true);  // under the voice mute: the lamp stays, the voice stays silenced
    const ControlStates shown = controlStates(st());
    EXPECT_TRUE(shown.WaveOutSlider && shown.VoiceTrackBtn1 && shown.VoiceTrackBtn2);
    // Copied before the close, because the path is needed afterwards to see that closing deleted
    // the voice's file.
    const std::string voice = st().RecordedVoicePath;
    ASSERT_TRUE(session_.close());
    EXPECT_FALSE(st().WaveOutMuteLed);
    EXPECT_FALSE(st().VoiceSilenced);
    EXPECT_FALSE(wave_.silenced) << "a performance loaded next is heard";
    EXPECT_FALSE(fs::fileExists(voice));

    loadPerformance();
    session_.setMidiMute(true);
    session_.load(st().SongPath);  // a file loaded over it drops the voice
    EXPECT_FALSE(st().MidiOutMuteLed);
    EXPECT_FALSE(st().MidiMuted);
    // The MIDI mute had put this channel at 0; clearing the flag and the lamp alone would leave it
    // silent.
    EXPECT_EQ(engine_.channelVolumes.at(0), 60) << "the channels are heard again";
}

}  // namespace
}  // namespace lyrovia::gui
