// Takes on the fakes: the mixer set for each processing mode and card and put back afterwards, the
// recorder's arguments, the monitor, echo and record volume during a take, its ends (Stop, Record, the
// song's end, closing), the question before recording over an unsaved take, Clear, and the monitor test.
#include "app/session/control_states.h"
#include "app/session/song_session.h"
#include "app/tests/support/session_fixture.h"
#include "platform/fs/fs.h"
#include "song/tests/lyrics_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace lyrovia::gui {
namespace {

using namespace song::fixtures;
using messages::IDNO;
using messages::IDYES;

// The way the sound card can silence the microphone's direct path. Neither leaves only the
// microphone's volume for it.
enum class Card { MuteControl, SelectControl, Neither };

// Drives the session with a fake mixer, recorder and engine. A take needs a loaded song and an
// engine handle first, then record(), and then the engine's start message, which the tests deliver
// themselves.
class RecordingTest : public testing::SessionFixture {
protected:
    int engineInstance_ = 0;

    void loadSong() {
        session_.load(folder_.write("song.mid", smf({track({tempo(0, 500000), endOfTrack()}),
                                                     track({lyric(0, "La"), raw(0, {0x90, 60, 100}),
                                                            raw(96, {0x80, 60, 0}), endOfTrack()})},
                                                    96)));
        // A failed ASSERT in a helper leaves only the helper, so the handle and buffer size below
        // would stay unset while the calling test runs on.
        ASSERT_TRUE(st().SongLoaded);
        // Only the address matters: it gives the session a handle that is not null without a real
        // engine behind it.
        st().EngineHandle = reinterpret_cast<ZEL_HANDLE>(&engineInstance_);
        st().RecordBufferSize = 4096;
    }
    void useCard(Card card) {
        // In the fake mixer -1 says the card has no such control. A control that exists starts out
        // letting the microphone through, which is 0 for mute and 1 for select.
        mixer_.micMute = card == Card::MuteControl ? 0 : -1;
        mixer_.micSelect = card == Card::SelectControl ? 1 : -1;
    }
    // The engine reports the song started, as it does right after Play.
    void recordAndStart() {
        session_.record();
        // When record() was refused or failed there is no song under way, so no start message may
        // be sent.
        if (st().Recording) session_.started();
    }
};

// A slider position is scaled onto 0 to 65535: 63 of 90 is 45874.5 and goes down, 45 of 90 is
// 32767.5 and goes up. Both ties are needed, since rounding halves up would pass the second and
// fail the first.
TEST(TakeMixer, VolumesRoundToTheNearestWithHalvesToEven) {
    EXPECT_EQ(mixerVolume(63, 90), 45874u) << "45874.5: the even neighbour";
    EXPECT_EQ(mixerVolume(31, 63), 32247u);
    EXPECT_EQ(mixerVolume(63, 63), 65535u);
    EXPECT_EQ(mixerVolume(0, 63), 0u);
    EXPECT_EQ(mixerVolume(45, 90), 32768u) << "32767.5: the even neighbour";
}

// In software mode the size is cut to a multiple of four, so 21 becomes 20 and 4099 becomes 4096,
// and anything below 16, negative sizes included, is raised to 16. Hardware mode ignores the
// request.
TEST(TakeBufferSize, SoftwareRoundsDownToWholeFramesOfAtLeast16HardwareTakes4096) {
    struct Case {
        int requested;
        bool software;
        int used;
    } cases[] = {{4099, true, 4096}, {10, true, 16}, {4096, true, 4096}, {17, true, 16},     {21, true, 20},
                 {0, true, 16},      {-8, true, 16}, {512, false, 4096}, {4099, false, 4096}};
    for (const Case& c : cases)
        EXPECT_EQ(takeBufferSize(c.requested, c.software), c.used) << c.requested << " " << c.software;
}

// In software mode the voice is heard through the wave output, so the microphone's direct path is
// shut whatever the monitor setting, and suppress alone follows the monitor. In hardware mode the
// card carries the voice: the direct path follows the monitor and the wave volume is left alone.
TEST_F(RecordingTest, TheMixerIsSetForTheModeAndTheCardAndPutBackAfterTheTake) {
    const std::string takeWave = "waveVolume=45874";  // 63 of 90
    struct Case {
        const char* name;
        bool software, monitor;
        Card card;
        // The complete mixer changes in the order made, so an extra or repeated change fails as
        // well as an absent one.
        std::vector<std::string> atStart, atEnd;
        int suppress;
    } cases[] = {
        {"software, mute control",
         true,
         true,
         Card::MuteControl,
         {takeWave, "micMute=1"},
         {"waveVolume=50000", "micMute=0"},
         -1},
        {"software, mute control, monitor off",
         true,
         false,
         Card::MuteControl,
         {takeWave, "micMute=1"},
         {"waveVolume=50000", "micMute=0"},
         0},
        {"software, select control",
         true,
         true,
         Card::SelectControl,
         {takeWave, "micSelect=0"},
         {"waveVolume=50000", "micSelect=1"},
         -1},
        {"software, neither",
         true,
         false,
         Card::Neither,
         {takeWave, "micVolume=0"},
         {"waveVolume=50000", "micVolume=40000"},
         0},
        {"hardware, mute control, monitor on",
         false,
         true,
         Card::MuteControl,
         {"micMute=0"},
         {"micMute=0"},
         0},
        {"hardware, mute control, monitor off",
         false,
         false,
         Card::MuteControl,
         {"micMute=1"},
         {"micMute=0"},
         0},
        {"hardware, select control, monitor on",
         false,
         true,
         Card::SelectControl,
         {"micSelect=1"},
         {"micSelect=1"},
         0},
        {"hardware, select control, monitor off",
         false,
         false,
         Card::SelectControl,
         {"micSelect=0"},
         {"micSelect=1"},
         0},
        {"hardware, neither, monitor on",
         false,
         true,
         Card::Neither,
         {"micVolume=32247"},
         {"micVolume=40000"},
         0},
        {"hardware, neither, monitor off",
         false,
         false,
         Card::Neither,
         {"micVolume=0"},
         {"micVolume=40000"},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        loadSong();
        useCard(c.card);
        // The wave and microphone volumes start at different values, 50000 and 40000, so putting
        // one back in place of the other would be noticed.
        mixer_.waveVolume = {50000, 50000};
        mixer_.micVolume = {40000, 40000};
        mixer_.microphone = 2;
        // Cleared after loading, so the list compared below holds only what the start of the take
        // changed.
        mixer_.changes.clear();
        wave_.calls.clear();
        st().SoftwareMode = c.software;
        st().MonitorOn = c.monitor;
        recordAndStart();
        ASSERT_TRUE(st().Recording);
        EXPECT_EQ(mixer_.changes, c.atStart);
        EXPECT_EQ(wave_.suppress, c.suppress);
        EXPECT_EQ(mixer_.selected, 2) << "the microphone records";
        // Emptied between the two halves of the take, which keeps the restoring steps apart from
        // the setting ones.
        mixer_.changes.clear();
        session_.stop();
        EXPECT_FALSE(st().Recording);
        EXPECT_EQ(mixer_.changes, c.atEnd);
        ASSERT_TRUE(session_.close());  // no answers: the take is not saved
    }
}

// Follows one take from the recorder's arguments through the controls during it to the state after
// it. The song counts as a performance only once the take has ended.
TEST_F(RecordingTest, ATakeRecordsMonoAt22050IntoATemporaryFileThenPlaysTheSong) {
    loadSong();
    // Set before the take, because the muting of the MIDI line is decided when the take starts.
    st().MidiPreference = false;
    recordAndStart();
    EXPECT_EQ(wave_.calls.back(), "startRecord 22050 1 16");
    EXPECT_EQ(wave_.recordedPath, st().RecordingTempPath);
    EXPECT_EQ(fs::fileNameOf(wave_.recordedPath).substr(0, 2), "ZW");
    // The monitor is asked for but not demanded, so a machine that cannot play while recording can
    // still take the voice.
    EXPECT_EQ(wave_.monitor, -1);
    EXPECT_EQ(wave_.monitorRequired, 0) << "no wave output: the take goes on without the monitor";
    EXPECT_NE(std::find(engine_.calls.begin(), engine_.calls.end(), "play"), engine_.calls.end())
        << "the song starts after the recorder";
    EXPECT_EQ(mixer_.midiMute, 1) << "without the MIDI preference the MIDI line is muted for the take";
    EXPECT_TRUE(st().PerformanceUnsaved);
    ControlStates c = controlStates(st());
    EXPECT_TRUE(c.RecButtonRecording && c.RecButton && c.StopButton);
    EXPECT_FALSE(c.PlayButton || c.PauseButton || c.RewindButton || c.FForwardButton || c.Save1 ||
                 c.SaveAs1 || c.New1 || c.Open1 || c.OpenButton || c.AudioConfigurationWizard ||
                 c.TempoSlider || c.SavePfcButton || c.ClearButton);
    EXPECT_EQ(c.FileLoaded, TFileLoadedType::midiKaraoke);

    // Copied while the take runs, to show that the finished voice is this same file and not a new
    // one.
    const std::string take = st().RecordingTempPath;
    session_.record();  // Record again ends the take and the song
    EXPECT_FALSE(st().Recording);
    EXPECT_FALSE(st().Playing);
    EXPECT_FALSE(wave_.recording);
    EXPECT_EQ(st().RecordedVoicePath, take);
    c = controlStates(st());
    EXPECT_EQ(c.FileLoaded, TFileLoadedType::performance);
    EXPECT_TRUE(c.SavePfcButton && c.SavePerfMenuItem && c.ClearButton && c.ClearPerfMenuItem &&
                c.PlayButton && c.RecButton && c.VoiceTrackBtn1);
    EXPECT_FALSE(c.RecButtonRecording);
    EXPECT_FALSE(c.TempoSlider) << "the voice was sung at this tempo";
}

// Three different ways for a song to finish must lead to the same result: the recorder stopped,
// the file kept as the recorded voice and the mixer put back.
TEST_F(RecordingTest, EveryEndOfTheSongEndsTheTake) {
    const std::vector<std::pair<const char*, std::function<void(SongSession&)>>> ends = {
        {"the engine's end message", [](SongSession& s) { s.ended(); }},
        {"the end found by the player poll",
         [this](SongSession& s) {
             // The poll notices the end when the engine can no longer give the time. The result is
             // set back to ZEL_OK afterwards so that the next round has a working engine.
             engine_.timeResult = ZEL_FAILED;
             s.poll(false);
             engine_.timeResult = ZEL_OK;
         }},
        {"Stop", [](SongSession& s) { s.stop(); }},
    };
    for (const auto& [name, end] : ends) {
        SCOPED_TRACE(name);
        loadSong();
        engine_.playing = true;
        recordAndStart();
        const std::string take = st().RecordingTempPath;
        end(session_);
        EXPECT_FALSE(st().Recording);
        EXPECT_FALSE(wave_.recording);
        EXPECT_EQ(st().RecordedVoicePath, take);
        EXPECT_EQ(mixer_.micMute, 0) << "the mixer is back";
        // Closes the song so that the next round does not begin with an unsaved take, which would
        // bring up a question.
        ASSERT_TRUE(session_.close());
    }
}

// Covers the gap between handing the song to the engine and hearing that it started: Recording is
// already true, Playing is not yet, and a second press must still cancel both.
TEST_F(RecordingTest, RecordPressedAgainBeforeTheSongHasStartedStopsItForGood) {
    loadSong();
    session_.record();
    ASSERT_TRUE(st().Recording);
    ASSERT_FALSE(st().Playing) << "the engine has the song but has not said it started";
    session_.record();
    EXPECT_FALSE(st().Recording);
    EXPECT_FALSE(wave_.recording);
    const auto& calls = engine_.calls;
    const auto played = std::find(calls.begin(), calls.end(), "play");
    ASSERT_NE(played, calls.end());
    // The search begins at the play call, so a stop issued earlier, while the song was being made
    // ready, does not count.
    EXPECT_NE(std::find(played, calls.end(), "stop"), calls.end()) << "the engine is told to stop the song";
    // Its start message, already on its way, starts nothing.
    session_.started();
    EXPECT_FALSE(st().Playing);
    EXPECT_FALSE(st().Starting);
    EXPECT_TRUE(controlStates(st()).PlayButton);
    EXPECT_FALSE(controlStates(st()).StopButton);
    EXPECT_TRUE(controlStates(st()).Open1) << "the file commands are free again";
}

// close() has to end the take first and ask afterwards, so the voice is a finished file by the
// time the user could choose to save it. The single text shows that the question comes once.
TEST_F(RecordingTest, ClosingDuringATakeKeepsItForTheSaveQuestion) {
    loadSong();
    recordAndStart();
    prompts_.answers = {IDNO};
    ASSERT_TRUE(session_.close());
    EXPECT_FALSE(wave_.recording);
    ASSERT_EQ(prompts_.texts.size(), 1u);
    EXPECT_EQ(prompts_.texts[0], "Performance is not saved. Do you want to save it ?");
    EXPECT_EQ(mixer_.micMute, 0);
}

// In hardware mode the slider shows 0 during the take, and moving it to 300 changes neither the
// display nor the stored 120, which returns after Stop. In software mode the move to 300 takes
// effect at once and remains.
TEST_F(RecordingTest, HardwareModeHoldsTheEchoAtZeroForTheTakeAndGivesItBack) {
    for (bool software : {false, true}) {
        SCOPED_TRACE(software ? "software" : "hardware");
        loadSong();
        st().SoftwareMode = software;
        session_.setEchoDelay(120);
        recordAndStart();
        EXPECT_EQ(controlStates(st()).DelayBar, software ? 120 : 0);
        EXPECT_EQ(controlStates(st()).EchoLabelGrey, !software);
        session_.setEchoDelay(300);
        EXPECT_EQ(controlStates(st()).DelayBar, software ? 300 : 0) << "snaps back in hardware mode";
        EXPECT_EQ(wave_.echo, software ? 300 : 120);
        session_.stop();
        EXPECT_EQ(controlStates(st()).DelayBar, software ? 300 : 120);
        EXPECT_FALSE(controlStates(st()).EchoLabelGrey);
        EXPECT_EQ(wave_.echo, software ? 300 : 120);
        ASSERT_TRUE(session_.close());
    }
}

// Muting the voice or the song would spoil a new take, so both mutes are lifted while it runs,
// remembered, and set again when it stops.
TEST_F(RecordingTest, TheVoiceStripLampsAreOffForTheTakeAndOnAgainAfter) {
    loadSong();
    recordAndStart();
    session_.stop();  // a first take: now a voice is set
    session_.setVoiceMute(true);
    ASSERT_TRUE(st().WaveOutMuteLed && wave_.silenced);
    prompts_.answers = {IDNO};  // record over the unsaved take
    recordAndStart();
    EXPECT_FALSE(st().WaveOutMuteLed);
    EXPECT_FALSE(wave_.silenced) << "the take is heard";
    // This flag carries the lamp's state across the take and is cleared once the lamp is back on,
    // so that a later take does not bring back a mute nobody set.
    EXPECT_TRUE(st().WaveMuteWasOn);
    session_.stop();
    EXPECT_TRUE(st().WaveOutMuteLed);
    EXPECT_TRUE(wave_.silenced);
    EXPECT_FALSE(st().WaveMuteWasOn);

    // The same round for the MIDI mute, with the voice mute still on from before.
    session_.setMidiMute(true);
    ASSERT_TRUE(st().MidiMuted);
    prompts_.answers = {IDNO};
    recordAndStart();
    EXPECT_FALSE(st().MidiMuted) << "the song is heard under the take";
    EXPECT_EQ(engine_.channelVolumes.at(0), 60);
    session_.stop();
    EXPECT_TRUE(st().MidiOutMuteLed);
    EXPECT_TRUE(st().MidiMuted);
}

// Three rounds on one song: No discards the earlier take, Yes with a name saves it first, and Yes
// with a cancelled dialog returns to the question instead of losing the take.
TEST_F(RecordingTest, RecordingOverAnUnsavedTakeAsksFirst) {
    loadSong();
    recordAndStart();
    session_.stop();
    // Copied before recording again, since the state will then name the new take.
    const std::string first = st().RecordedVoicePath;
    const std::string question =
        "The current performance will be lost if you record again.  Do you want to save this performance?";

    prompts_.answers = {IDNO};
    recordAndStart();
    EXPECT_EQ(prompts_.texts, std::vector<std::string>{question});
    EXPECT_FALSE(fs::fileExists(first)) << "No: recorded over";
    session_.stop();

    prompts_.texts.clear();
    prompts_.answers = {IDYES};
    const std::string target = folder_.path() + "/take.pfc";
    prompts_.performanceNames = {target};
    recordAndStart();
    EXPECT_EQ(prompts_.texts, std::vector<std::string>{question});
    EXPECT_TRUE(fs::fileExists(target)) << "Yes: saved before the new take";
    EXPECT_TRUE(st().Recording);
    // Saving loads the written performance, so the new take is recorded over the saved file and
    // not over the original song.
    EXPECT_EQ(st().SongPath, target);

    session_.stop();
    prompts_.texts.clear();
    // No file name is queued this time, so the Yes leads to a cancelled dialog and the second
    // answer is used up by the repeated question.
    prompts_.answers = {IDYES, IDNO};  // the save dialog cancelled: asked again, then No
    recordAndStart();
    EXPECT_EQ(prompts_.texts.size(), 2u) << "a save that did not happen asks again";
    EXPECT_TRUE(st().Recording);
}

// The mixer is set and the temporary file created before the recorder is asked to start, so a
// refusal has to undo both and must not reach the engine's play.
TEST_F(RecordingTest, ARecorderThatDoesNotStartLeavesNothingBehind) {
    loadSong();
    wave_.recordResult = 0;
    session_.record();
    EXPECT_FALSE(st().Recording);
    EXPECT_FALSE(st().PerformanceUnsaved);
    EXPECT_TRUE(st().RecordingTempPath.empty());
    // The path comes from the fake recorder, because the session has already cleared its own copy.
    EXPECT_FALSE(fs::fileExists(wave_.recordedPath)) << "the temporary file is deleted";
    EXPECT_TRUE(engine_.calls.empty() || engine_.calls.back() != "play") << "the song does not start";
    EXPECT_EQ(mixer_.micMute, 0) << "the mixer is put back";
    EXPECT_EQ(mixer_.waveVolume.front(), 50000u);
}

// After the clear the session must look as it did before any take: a plain song, the tempo free to
// change again and no question on closing.
TEST_F(RecordingTest, ClearingAsksAndReturnsToTheSong) {
    loadSong();
    recordAndStart();
    session_.stop();
    const std::string take = st().RecordedVoicePath;
    prompts_.answers = {IDNO};
    session_.clearPerformance();
    EXPECT_EQ(prompts_.texts.back(), "Are you sure you want to clear your performance from memory !");
    EXPECT_TRUE(fs::fileExists(take)) << "No keeps it";
    // A mute set while the voice existed has to be lifted by the clear, or the song would stay
    // silent once the voice is gone.
    session_.setMidiMute(true);
    prompts_.answers = {IDYES};
    session_.clearPerformance();
    EXPECT_FALSE(fs::fileExists(take));
    EXPECT_FALSE(st().PerformanceUnsaved);
    EXPECT_FALSE(st().MidiOutMuteLed || st().MidiMuted);
    const ControlStates c = controlStates(st());
    EXPECT_EQ(c.FileLoaded, TFileLoadedType::midiKaraoke);
    EXPECT_TRUE(c.TempoSlider);
    EXPECT_FALSE(c.ClearButton || c.SavePfcButton || c.ClearPerfMenuItem || c.SavePerfMenuItem);
    EXPECT_TRUE(session_.close()) << "nothing left to ask about";
    EXPECT_EQ(prompts_.texts.size(), 2u) << "the two clear questions only";
}

// Switching the monitor during a take goes down one route only. Software mode tells the wave
// library to let the voice through or to replace it with silence and leaves the mixer alone;
// hardware mode changes the mixer and makes no wave call.
TEST_F(RecordingTest, TheMonitorDuringATake) {
    struct Case {
        bool software;
        Card card;
        std::vector<std::string> mixerOn, mixerOff;  // the monitor turned on, then off
        std::vector<std::string> waveOn, waveOff;
    } cases[] = {
        {true, Card::MuteControl, {}, {}, {"suppressWave -1"}, {"suppressWave 0"}},
        {false, Card::MuteControl, {"micMute=0"}, {"micMute=1"}, {}, {}},
        {false, Card::SelectControl, {"micSelect=1"}, {"micSelect=0"}, {}, {}},
        {false, Card::Neither, {"micVolume=65535"}, {"micVolume=0"}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.software ? "software " : "hardware ") + std::to_string(int(c.card)));
        loadSong();
        useCard(c.card);
        st().SoftwareMode = c.software;
        st().MonitorOn = false;
        // The full 63 of 63 makes the expected microphone volume 65535 on the card that has
        // neither control.
        session_.setRecordVolume(63);
        recordAndStart();
        EXPECT_EQ(wave_.suppress, 0) << "monitor off: silence in place of the voice";
        // Both logs are emptied before each switch, so that each comparison sees the effect of one
        // press.
        mixer_.changes.clear();
        wave_.calls.clear();
        session_.toggleMonitor();
        EXPECT_TRUE(controlStates(st()).MonitorOn);
        EXPECT_EQ(controlStates(st()).MonitorCaption, "Turn OFF Monitor");
        EXPECT_EQ(mixer_.changes, c.mixerOn);
        EXPECT_EQ(wave_.calls, c.waveOn);
        mixer_.changes.clear();
        wave_.calls.clear();
        session_.toggleMonitor();
        EXPECT_EQ(mixer_.changes, c.mixerOff);
        EXPECT_EQ(wave_.calls, c.waveOff);
        EXPECT_EQ(controlStates(st()).MonitorCaption, "Turn ON Monitor");
        session_.stop();
        ASSERT_TRUE(session_.close());
    }
    // The last take has ended by now, so pressing the button may not reach the card.
    mixer_.changes.clear();
    session_.toggleMonitor();  // no take: only the button's state
    EXPECT_TRUE(mixer_.changes.empty());
}

// The recording input is set in every row. The microphone's own volume is set as well only in
// hardware mode on the card with a mute control; the card with a select control has just the input
// changed. Position 31 of 63 gives 32247.
TEST_F(RecordingTest, TheRecordVolumeSetsTheInputAndInHardwareModeTheCardsPath) {
    struct Case {
        bool software;
        Card card;
        std::vector<std::string> changes;
    } cases[] = {
        {true, Card::MuteControl, {"recordingVolume=32247"}},
        {false, Card::MuteControl, {"micVolume=32247", "recordingVolume=32247"}},
        {false, Card::SelectControl, {"recordingVolume=32247"}},
    };
    for (const Case& c : cases) {
        useCard(c.card);
        st().SoftwareMode = c.software;
        mixer_.changes.clear();
        session_.setRecordVolume(31);
        EXPECT_EQ(mixer_.changes, c.changes);
    }
}

// The test needs no song: it runs the recorder with an empty path, so the voice is heard and
// nothing is kept. The requested buffer size of 512 reaches the recorder unchanged.
TEST_F(RecordingTest, TheMonitorTestRecordsToNoFile) {
    mixer_.microphone = 3;
    EXPECT_TRUE(session_.startMonitorTest(512, true));
    EXPECT_EQ(wave_.recordedPath, "");
    EXPECT_EQ(wave_.bufferSize, 512);
    EXPECT_EQ(wave_.monitor, -1);
    // Unlike in a take, where this is 0, the wave output is required here, since hearing the voice
    // is the whole purpose.
    EXPECT_EQ(wave_.monitorRequired, -1);
    EXPECT_EQ(wave_.suppress, -1);
    // The direct path is muted as in a software take, so the voice is not heard twice.
    EXPECT_EQ(mixer_.micMute, 1);
    EXPECT_EQ(mixer_.selected, 3);
    session_.stopMonitorTest();
    EXPECT_FALSE(wave_.recording);
    EXPECT_TRUE(session_.startMonitorTest(1024, false));
    EXPECT_EQ(wave_.monitor, 0) << "the card's own path carries the voice";
    // A recorder that does not start makes the call return false, which is how the caller learns
    // that nothing is running.
    wave_.recordResult = 0;
    EXPECT_FALSE(session_.startMonitorTest(16, true));
}

}  // namespace
}  // namespace lyrovia::gui
