// The audio configuration wizard without a window: the slider scales, the mixer values its steps change
// and put back on every way out, the scale of the MIDI test, the voice test's recorder and meter, and the
// test sound played over and over.
#include "app/session/audio_wizard.h"
#include "app/tests/support/fake_session_ports.h"
#include "platform/messages/message_box.h"
#include "platform/tests/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace lyrovia::gui {
namespace {

using testing::FakeEngine;
using testing::FakeMixer;
using testing::FakeWave;

// Drives the wizard's page and test logic through its public calls, with recording fakes in place
// of the mixer, the wave device, the synthesizer engine, the host program and the window. A run
// starts with begin(), moves with next() and back(), and ends with cancel() or finish();
// testClick() starts or stops the test of the current page, and the two tick calls play the part
// of the window's timers. Tests set the fakes' values first, then compare the recorded calls and
// what the view was told. One wizard serves several runs in a test, so anything kept from an
// earlier run shows up in the next.
class FakeHost : public WizardHost {
public:
    // The flag closed is shared by both sides: the wizard clears it when playback starts, and a
    // test sets it to act as the wave library reaching the end of the file.
    bool playing = false, engine = true, closed = false;
    // -1 means that no level is stored; the wizard then starts the slider at 0.
    int stored = -1;
    // Keeps each stored position in order, so a test can tell a repeated store from none, which
    // the last value alone would not show.
    std::vector<int> stores;
    std::vector<std::string> texts, captions;
    int processingModeShown = 0;
    std::string folder;

    bool songPlaying() override { return playing; }
    bool engineReady() override { return engine; }
    bool wavePlaybackClosed() override { return closed; }
    void setWavePlaybackClosed(bool c) override { closed = c; }
    // Answers OK at once, so a message never blocks a test. The flags are not recorded.
    int message(const std::string& text, const std::string& caption, unsigned) override {
        texts.push_back(text);
        captions.push_back(caption);
        return messages::IDOK;
    }
    int storedMidiLevel() override { return stored; }
    void storeMidiLevel(int position) override {
        stored = position;
        stores.push_back(position);
    }
    std::string programFolder() override { return folder; }
    std::string supportMail() override { return "help@example.org"; }
    void configureProcessingMode() override { ++processingModeShown; }
};

// Remembers the last state the wizard asked for, by page where the call names one. Nothing here
// calls back into the wizard: timers are mere flags, and a test makes the ticks itself.
class FakeWizardView : public WizardView {
public:
    WizardPage page = WizardPage::Complete;
    bool mutedNotice = false, testTimer = false, scaleTimer = false;
    std::map<WizardPage, int> sliders;
    std::map<WizardPage, bool> testCaptions;  // true: "&Stop"
    // The level starts at -1, a value that differs from the 0 shown when a recording ends.
    int level = -1, progressCleared = 0;

    void showPage(WizardPage p) override { page = p; }
    void showMasterMutedNotice(bool shown) override { mutedNotice = shown; }
    void showSlider(WizardPage p, int position) override { sliders[p] = position; }
    void showTestRunning(WizardPage p, bool running) override { testCaptions[p] = running; }
    void showRecordLevel(int l) override { level = l; }
    void clearMidiProgress() override { ++progressCleared; }
    void runTestTimer(bool on) override { testTimer = on; }
    void runScaleTimer(bool on) override { scaleTimer = on; }
};

// The wizard holds the fakes it is given, so it is declared last: it is built after them and
// destroyed before them.
class AudioWizardTest : public ::testing::Test {
protected:
    lyrovia::testing::TempFolder folder_;
    FakeEngine engine_;
    FakeMixer mixer_;
    FakeWave wave_;
    FakeHost host_;
    FakeWizardView view_;
    // 77 is the window the engine is told to report to; it comes back in the recorded call "init
    // 77".
    AudioWizard wizard_{mixer_, wave_, engine_, host_, view_, 77};

    AudioWizardTest() {
        // The wizard is already built when the folder is filled in, so it has to ask the host for
        // the path when it needs it. The closing slash is part of what the host promises, as the
        // file name is appended directly.
        host_.folder = folder_.path() + "/";
        // The wave device is a fake that decodes nothing, so a file that merely exists is enough.
        folder_.write(kTestSoundFile, std::string("RIFF"));
    }
    // Goes through each page on the way, with its effects on the mixer, as a user would. It moves
    // forward only, so the run must have begun and the page must not lie behind the current one.
    void goTo(WizardPage page) {
        while (wizard_.page() != page)
            wizard_.next();
    }
    std::string testSound() const { return folder_.path() + "/" + kTestSoundFile; }
};

// The slider is upside down: 0 is the loudest position and 63 is silence. Position p stands for
// 65535 * (63 - p) / 63, rounded to the nearest number, so 31 gives 65535 * 32 / 63 = 33287.6 and
// thus 33288.
TEST(AudioWizardScale, SlidersShowMixerValuesAndSetThemBack) {
    struct Case {
        std::uint32_t value;
        int position;
    } shown[] = {{65535, 0}, {32768, 31}, {0, 63}, {1040, 62}, {1041, 62}};
    for (const Case& c : shown)
        EXPECT_EQ(sliderPositionOfVolume(c.value), c.position) << c.value;
    struct Set {
        int position;
        std::uint32_t value;
    } set[] = {{0, 65535}, {63, 0}, {31, 33288}, {62, 1040}};
    for (const Set& c : set)
        EXPECT_EQ(volumeOfSliderPosition(c.position), c.value) << c.position;
    // A position that is set and read back must not move, or the slider would creep by a step each
    // time its page is entered. Steps are about 1,040 apart, far more than the rounding loses.
    for (int position = 0; position <= kLevelSliderMax; ++position)
        EXPECT_EQ(sliderPositionOfVolume(volumeOfSliderPosition(position)), position);
    // The synthesizer's volume falls by 52 for each slider position from 396: position 50 gives
    // 396 - 52 * 50 = -2204.
    EXPECT_EQ(midiGlobalVolume(0), 396);
    EXPECT_EQ(midiGlobalVolume(50), -2204);
    EXPECT_EQ(midiGlobalVolume(99), -4752);
}

// A level from 0 to 78 is raised to 79 with a notice, and 79 is already loud enough. The old level
// goes back as soon as the page is left, in either direction, and not only when the wizard ends.
TEST_F(AudioWizardTest, StepOneRaisesAQuietWaveOutputForTheTestAndLeavingItPutsTheLevelBack) {
    struct Case {
        int level;
        std::vector<std::string> entering, leaving;
        bool notice;
    } cases[] = {
        {50, {"level=79"}, {"level=50"}, true},
        {78, {"level=79"}, {"level=78"}, true},
        {0, {"level=79"}, {"level=0"}, true},
        {79, {}, {}, false},
        {90, {}, {}, false},
        {-3, {}, {}, false},  // the level cannot be read: nothing is raised or put back
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        for (const bool forward : {true, false}) {
            mixer_.level = c.level;
            wizard_.begin();
            host_.texts.clear();
            // begin() may already change the microphone's mute, so the record is emptied before
            // the step under test.
            mixer_.changes.clear();
            wizard_.next();
            EXPECT_EQ(mixer_.changes, c.entering);
            EXPECT_EQ(host_.texts.size(), c.notice ? 1u : 0u);
            mixer_.changes.clear();
            forward ? wizard_.next() : wizard_.back();
            EXPECT_EQ(mixer_.changes, c.leaving) << (forward ? "Next" : "Back");
            EXPECT_EQ(view_.page, forward ? WizardPage::MidiVolume : WizardPage::Welcome);
            // Ends the run, so the next begin() takes its level from the mixer's new value.
            wizard_.cancel();
        }
    }
    mixer_.level = 50;
    wizard_.begin();
    wizard_.next();
    ASSERT_EQ(host_.texts.size(), 1u);
    EXPECT_EQ(host_.texts[0],
              "In order to make sure you can hear the sound being played we have turned up your "
              "Wave Out volume.  This may result in the sound being louder than you expect.");
    EXPECT_EQ(host_.captions[0], "Tolvane Lyrovia");
}

TEST_F(AudioWizardTest, TheSlidersFollowTheMixerOnEachStepAndSetItWhenMoved) {
    mixer_.masterVolumes = {32768, 1000};
    mixer_.recordingVolumes = {0};
    mixer_.waveVolume = {65535, 65535};
    wizard_.begin();
    wizard_.next();
    EXPECT_EQ(view_.sliders[WizardPage::MasterVolume], 31) << "the first channel";
    wizard_.sliderMoved(0);
    // Reading takes the first channel alone, but moving the slider sets both to the same value, so
    // a difference between left and right is lost.
    EXPECT_EQ(mixer_.masterVolumes, (std::vector<std::uint32_t>{65535, 65535}));
    wizard_.next();
    wizard_.next();
    EXPECT_EQ(view_.sliders[WizardPage::VoiceRecord], 63);
    wizard_.sliderMoved(31);
    // Position 31 sets 33288, not the 32768 that also reads as 31: setting uses the exact value of
    // the position.
    EXPECT_EQ(mixer_.recordingVolume, 33288u);
    wizard_.next();
    EXPECT_EQ(view_.sliders[WizardPage::WaveOut], 0);
    wizard_.sliderMoved(63);
    EXPECT_EQ(mixer_.waveVolume, (std::vector<std::uint32_t>{0, 0}));
    // A line that cannot be read leaves its slider where the last read put it.
    mixer_.recordingVolumes = {};
    wizard_.back();
    EXPECT_EQ(view_.sliders[WizardPage::VoiceRecord], 63);
    mixer_.waveVolume = {32768};
    wizard_.next();
    EXPECT_EQ(view_.sliders[WizardPage::WaveOut], 31) << "read again when step 4 is entered";
}

// Each case begins with a quiet level, a muted wave output and a microphone playthrough that is
// on, so the wizard has something to undo. Pages are reached through the ones before them, so
// leaving a late page also checks what earlier pages changed.
TEST_F(AudioWizardTest, EveryWayOutOfEveryPagePutsTheMixerBack) {
    using Action = std::function<void(AudioWizard&)>;
    const Action cancel = [](AudioWizard& w) { w.cancel(); };
    const Action finish = [](AudioWizard& w) { w.finish(false); };
    struct Case {
        WizardPage page;
        bool runTest;
        Action out;
    } cases[] = {
        {WizardPage::Welcome, false, cancel},     {WizardPage::MasterVolume, false, cancel},
        {WizardPage::MasterVolume, true, cancel}, {WizardPage::MidiVolume, true, cancel},
        {WizardPage::VoiceRecord, true, cancel},  {WizardPage::WaveOut, true, cancel},
        {WizardPage::Complete, false, cancel},    {WizardPage::Complete, false, finish},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.page));
        mixer_.level = 40;
        mixer_.waveMute = 1;
        mixer_.micMute = 0;
        mixer_.masterMute = 1;
        wizard_.begin();
        goTo(c.page);
        if (c.runTest) {
            // The test is still running when the wizard is left, so the way out has to stop the
            // sound or the recording and both timers as well as put back the mixer.
            wizard_.testClick();
            EXPECT_TRUE(wizard_.testRunning());
        }
        c.out(wizard_);
        EXPECT_FALSE(wizard_.testRunning());
        EXPECT_FALSE(wave_.recording);
        EXPECT_FALSE(wave_.playing);
        EXPECT_FALSE(view_.testTimer);
        EXPECT_FALSE(view_.scaleTimer);
        EXPECT_EQ(mixer_.level, 40);
        EXPECT_EQ(mixer_.waveMute, 1);
        EXPECT_EQ(mixer_.micMute, 0);
        // The master stays on once a test needed it.
        EXPECT_EQ(mixer_.masterMute, c.page == WizardPage::Welcome ? 1 : 0);
    }
}

// The microphone's playthrough is muted in begin() and put back at the end of the run; the wave
// output is unmuted on entering step 1 and muted again on leaving it. That gives the order in the
// first run: waveMute=1 from Next, then micMute=0 from cancel.
TEST_F(AudioWizardTest, TheMutesAreKeptAndRestoredRunByRun) {
    struct Run {
        int micMute, waveMute;
        std::vector<std::string> begin, end;
    } runs[] = {
        {0, 1, {"micMute=1"}, {"waveMute=1", "micMute=0"}},
        // After a run that unmuted the wave output, one that found it on leaves it on.
        {0, 0, {"micMute=1"}, {"micMute=0"}},
        {1, 0, {}, {"micMute=1"}},
        {-1, 0, {}, {}},  // no microphone playthrough control
    };
    for (const Run& r : runs) {
        mixer_.micMute = r.micMute;
        mixer_.waveMute = r.waveMute;
        // Above the limit of 79, so no level change mixes with the mute changes in the record.
        mixer_.level = 90;
        mixer_.changes.clear();
        wizard_.begin();
        EXPECT_EQ(mixer_.changes, r.begin);
        wizard_.next();
        // Drops what entering step 1 did, such as unmuting the wave output, so that the end list
        // holds the restoring alone.
        mixer_.changes.clear();
        wizard_.next();
        wizard_.cancel();
        EXPECT_EQ(mixer_.changes, r.end);
    }
    mixer_.masterMute = 1;
    mixer_.waveMute = 1;
    wizard_.begin();
    host_.texts.clear();
    wizard_.next();
    // The two mutes are told in different ways: the master's by a notice on the page, the wave
    // output's by a message box.
    EXPECT_TRUE(view_.mutedNotice);
    EXPECT_EQ(host_.texts, std::vector<std::string>{
                               "Your Wave Out volume control was muted. It has been unmuted for this test"});
    wizard_.back();
    // The notice must follow the mixer on each entry to the page; one left from the earlier visit
    // would be wrong now.
    mixer_.masterMute = 0;
    wizard_.next();
    EXPECT_FALSE(view_.mutedNotice);
}

TEST_F(AudioWizardTest, TheMidiTestPlaysTheScaleOnItsOwnInstanceKeptFromRunToRun) {
    host_.stored = 50;
    wizard_.begin();
    EXPECT_EQ(view_.sliders[WizardPage::MidiVolume], 50);
    goTo(WizardPage::MidiVolume);
    wizard_.testClick();
    ASSERT_EQ(engine_.instancesMade, 1);
    const ZEL_HANDLE test = wizard_.testEngine();
    EXPECT_EQ(engine_.calls.front(), "init 77") << "the instance reports to the wizard's window";
    EXPECT_EQ(engine_.timingModes, std::vector<std::int32_t>{0});
    ASSERT_EQ(engine_.globalVolumes.size(), 1u);
    // The stored position 50 is applied before the first note: 396 - 52 * 50 = -2204.
    EXPECT_EQ(engine_.globalVolumes[0], std::make_pair(test, -2204));
    EXPECT_TRUE(view_.scaleTimer);
    EXPECT_TRUE(view_.testCaptions[WizardPage::MidiVolume]);
    for (int tick = 0; tick < 10; ++tick)
        wizard_.scaleTimerTick();
    // Eight notes make up the scale, so the ninth tick starts again at 60.
    const int expected[] = {60, 62, 64, 65, 67, 69, 71, 72, 60, 62};
    ASSERT_EQ(engine_.notes.size(), 20u);
    for (std::size_t i = 0; i < engine_.notes.size(); ++i) {
        const FakeEngine::Note& n = engine_.notes[i];
        // Each tick adds two entries for the same note, so entry i belongs to tick i / 2: entries
        // 16 and 17 are the ninth tick, note 60.
        EXPECT_EQ(n.note, expected[i / 2]) << i;
        EXPECT_EQ(n.handle, test);
        EXPECT_EQ(n.pchannel, 0);
        EXPECT_EQ(n.duration, 500);
        EXPECT_EQ(n.velocity, 127);
    }
    EXPECT_EQ(std::count(engine_.calls.begin(), engine_.calls.end(), "processMessages"), 10);
    EXPECT_TRUE(view_.scaleTimer) << "on again after each tick";
    wizard_.sliderMoved(0);
    // A slider moved during the test reaches the running instance at once, so the change is heard
    // while the scale plays.
    EXPECT_EQ(engine_.globalVolumes.back(), std::make_pair(test, 396));

    wizard_.next();
    // The position stored is the 0 the slider was moved to, not the 50 it began with.
    EXPECT_EQ(host_.stores, std::vector<int>{0}) << "Next stores the slider";
    EXPECT_EQ(engine_.calls.back(), "stop");
    EXPECT_FALSE(view_.scaleTimer);
    EXPECT_FALSE(view_.testCaptions[WizardPage::MidiVolume]);
    EXPECT_GE(view_.progressCleared, 1);
    wizard_.cancel();

    host_.stored = -1;  // missing: the slider's top
    wizard_.begin();
    EXPECT_EQ(view_.sliders[WizardPage::MidiVolume], 0);
    goTo(WizardPage::MidiVolume);
    wizard_.testClick();
    EXPECT_EQ(engine_.instancesMade, 1) << "the instance survives between runs";
    wizard_.back();
    EXPECT_EQ(engine_.calls.back(), "stop");
    EXPECT_TRUE(host_.stores.size() == 1) << "Back stores nothing";
    wizard_.cancel();
    // Ending a run only stops the instance, so the owner must close it separately; it is closed
    // once although two runs used it.
    wizard_.closeTestEngine();
    EXPECT_EQ(engine_.closedDown, std::vector<ZEL_HANDLE>{test});
}

// Each refusal gives exactly one message and leaves neither a running test nor a timer behind. The
// record of notes is not emptied between cases, so at the end it covers all three.
TEST_F(AudioWizardTest, TheMidiTestRefusesWhatItCannotPlay) {
    struct Case {
        bool songPlaying, engineReady, refuseInit;
        const char* text;
        const char* caption;
    } cases[] = {
        {true, true, false, "ERROR : A file is already playing.", "Tolvane Lyrovia"},
        {false, false, false, "ERROR : Can not play, please try restarting application.", ""},
        {false, true, true, "ERROR : Failed to initialize test.", ""},
    };
    for (const Case& c : cases) {
        host_.playing = c.songPlaying;
        host_.engine = c.engineReady;
        engine_.refuseInit = c.refuseInit;
        host_.texts.clear();
        host_.captions.clear();
        wizard_.begin();
        goTo(WizardPage::MidiVolume);
        wizard_.testClick();
        EXPECT_EQ(host_.texts, std::vector<std::string>{c.text});
        EXPECT_EQ(host_.captions, std::vector<std::string>{c.caption});
        EXPECT_FALSE(wizard_.testRunning());
        EXPECT_FALSE(view_.scaleTimer);
        EXPECT_TRUE(engine_.notes.empty());
        wizard_.cancel();
    }
}

TEST_F(AudioWizardTest, TheVoiceTestRecordsWithoutAFileAndShowsTheLevel) {
    mixer_.microphone = 2;
    mixer_.micMute = 0;
    wizard_.begin();
    goTo(WizardPage::VoiceRecord);
    wizard_.testClick();
    EXPECT_EQ(mixer_.selections, std::vector<int>{2});
    EXPECT_EQ(mixer_.micMute, 1);
    // Wave output is suppressed before the recorder starts, and the empty path below is what keeps
    // the recording out of a file.
    EXPECT_EQ(wave_.calls, (std::vector<std::string>{"suppressWave -1", "startRecord 22050 1 16"}));
    EXPECT_EQ(wave_.recordedPath, "");
    EXPECT_EQ(wave_.bufferSize, 4096);
    EXPECT_EQ(wave_.monitor, 0);
    EXPECT_EQ(wave_.monitorRequired, -1);
    EXPECT_TRUE(view_.testTimer);
    wave_.levelLeft = 16;
    wave_.levelRight = 5;
    wizard_.testTimerTick();
    // The meter takes 3 * 5 = 15 from the second channel; the first would have given 48.
    EXPECT_EQ(view_.level, 15) << "three times the second level";
    wizard_.cancel();
    EXPECT_FALSE(wave_.recording);
    // The meter is emptied when the recording stops, as no further tick would bring it down.
    EXPECT_EQ(view_.level, 0);
    EXPECT_EQ(mixer_.micMute, 0) << "as before the wizard";

    // No microphone source: nothing selected; a recorder that does not open is told.
    mixer_.microphone = -2;
    mixer_.selections.clear();
    wave_.recordResult = 0;
    wizard_.begin();
    goTo(WizardPage::VoiceRecord);
    host_.texts.clear();
    wizard_.testClick();
    EXPECT_TRUE(mixer_.selections.empty());
    EXPECT_EQ(host_.texts,
              std::vector<std::string>{
                  "Cannot open audio device .Make sure that it is not in use by another application"});
    EXPECT_EQ(host_.captions.back(), "Error");
    // A recorder that did not open must not count as a running test, or the next click would stop
    // it instead of trying again.
    EXPECT_FALSE(wizard_.testRunning());
    EXPECT_FALSE(view_.testTimer);
    wizard_.cancel();
}

TEST_F(AudioWizardTest, TheTestSoundPlaysOverAndOverUntilStopped) {
    for (const WizardPage page : {WizardPage::MasterVolume, WizardPage::WaveOut}) {
        SCOPED_TRACE(static_cast<int>(page));
        wizard_.begin();
        goTo(page);
        wave_.calls.clear();
        // Left set as if by an earlier playback. The start has to clear it, or the first tick
        // would take the new sound for finished and start it again.
        host_.closed = true;
        wizard_.testClick();
        EXPECT_EQ(wave_.playedPath, testSound());
        EXPECT_FALSE(host_.closed);
        EXPECT_TRUE(view_.testCaptions[page]);
        // The flag is clear, so this tick must leave the sound alone.
        wizard_.testTimerTick();
        EXPECT_EQ(wave_.calls, std::vector<std::string>{"playFile"}) << "still playing";
        host_.closed = true;  // the library closed its device at the end of the file
        wizard_.testTimerTick();
        // The finished playback is stopped before the file is started again, so the two calls must
        // keep this order.
        EXPECT_EQ(wave_.calls, (std::vector<std::string>{"playFile", "stopPlaying", "playFile"}));
        EXPECT_FALSE(host_.closed);
        // The same button stops a running test, and stopping marks the playback as closed again.
        wizard_.testClick();
        EXPECT_EQ(wave_.calls.back(), "stopPlaying");
        EXPECT_TRUE(host_.closed);
        EXPECT_FALSE(view_.testCaptions[page]);
        EXPECT_FALSE(view_.testTimer);
        wizard_.cancel();
    }
}

TEST_F(AudioWizardTest, AMissingTestSoundIsTold) {
    // The fixture wrote the file for each test, so removing it here does not affect the others.
    std::remove(testSound().c_str());
    struct Case {
        WizardPage page;
        std::string text;
    } cases[] = {
        {WizardPage::MasterVolume,
         "A required file : " + testSound() + " was not found. Please contact help@example.org"},
        {WizardPage::WaveOut,
         "A required file : " + testSound() + " Does not exists. Please contect help@example.org"},
    };
    for (const Case& c : cases) {
        wizard_.begin();
        goTo(c.page);
        host_.texts.clear();
        wizard_.testClick();
        EXPECT_EQ(host_.texts, std::vector<std::string>{c.text});
        EXPECT_FALSE(wizard_.testRunning());
        // The record is not emptied here and may hold other calls, so the check is just that the
        // last one did not start the file.
        EXPECT_TRUE(wave_.calls.empty() || wave_.calls.back() != "playFile");
        wizard_.cancel();
    }
}

TEST_F(AudioWizardTest, FinishOffersTheProcessingMode) {
    for (const bool configure : {true, false}) {
        host_.processingModeShown = 0;
        wizard_.begin();
        goTo(WizardPage::Complete);
        // The last page still allows Back, and Finish works after returning to it.
        wizard_.back();
        EXPECT_EQ(view_.page, WizardPage::WaveOut);
        wizard_.next();
        wizard_.finish(configure);
        EXPECT_FALSE(wizard_.running());
        // The processing mode is opened once if asked for and otherwise not at all; the wizard has
        // ended in both cases.
        EXPECT_EQ(host_.processingModeShown, configure ? 1 : 0);
    }
}

}  // namespace
}  // namespace lyrovia::gui
