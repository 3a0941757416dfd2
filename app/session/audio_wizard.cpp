#include "app/session/audio_wizard.h"

#include "platform/fs/fs.h"
#include "platform/messages/message_box.h"

#include <algorithm>
#include <cmath>

namespace lyrovia::gui {
namespace {

constexpr const char* kProgramCaption = "Tolvane Lyrovia";
constexpr std::uint32_t kFullVolume = 65535;
// A wave output level at or below this is raised for the tests, so the test sound is heard.
constexpr int kQuietOutputLevel = 78;
constexpr int kTestOutputLevel = 79;
// Nothing to put back.
constexpr int kNoSavedLevel = 100;

// nearbyint rounds in the default mode: to the nearest, a half to the even neighbour.
int rounded(double x) { return static_cast<int>(std::nearbyint(x)); }

}  // namespace

int sliderPositionOfVolume(std::uint32_t value, int maximum) {
    return maximum - rounded(static_cast<double>(value) * maximum / kFullVolume);
}

std::uint32_t volumeOfSliderPosition(int position, int maximum) {
    return static_cast<std::uint32_t>(
        rounded(static_cast<double>(maximum - position) * kFullVolume / maximum));
}

int midiGlobalVolume(int position, int maximum) { return 4 * maximum - 52 * position; }

const char* wizardHelpFile(WizardPage page) {
    switch (page) {
    case WizardPage::MasterVolume:
        return "MasterVolume.txt";
    case WizardPage::MidiVolume:
        return "MIDIVolume.txt";
    case WizardPage::VoiceRecord:
        return "VoiceRecord.txt";
    case WizardPage::WaveOut:
        return "WaveOut.txt";
    default:
        return nullptr;
    }
}

AudioWizard::AudioWizard(SessionMixer& mixer, SessionWave& wave, SessionEngine& engine, WizardHost& host,
                         WizardView& view, ZEL_WINDOW window)
    : mixer_(mixer), wave_(wave), engine_(engine), host_(host), view_(view), window_(window) {}

void AudioWizard::begin() {
    running_ = true;
    waveOutUnmuted_ = false;
    savedOutputLevel_ = kNoSavedLevel;
    // The microphone is not to be heard through the speakers while the levels are set.
    savedMicOutMute_ = mixer_.micOutMute();
    if (savedMicOutMute_ == 0) mixer_.setMicOutMute(1);
    midiPosition_ = std::clamp(host_.storedMidiLevel(), 0, kMidiSliderMax);
    view_.showSlider(WizardPage::MidiVolume, midiPosition_);
    view_.showMasterMutedNotice(false);
    show(WizardPage::Welcome);
}

void AudioWizard::next() {
    switch (page_) {
    case WizardPage::Welcome:
        enterMasterStep();
        show(WizardPage::MasterVolume);
        break;
    case WizardPage::MasterVolume:
        leaveMasterStep();
        show(WizardPage::MidiVolume);
        break;
    case WizardPage::MidiVolume:
        host_.storeMidiLevel(midiPosition_);
        stopMidiTest();
        enterVoiceStep();
        show(WizardPage::VoiceRecord);
        break;
    case WizardPage::VoiceRecord:
        stopVoiceTest();
        enterWaveStep();
        show(WizardPage::WaveOut);
        break;
    case WizardPage::WaveOut:
        stopSoundTest(waveTest_);
        show(WizardPage::Complete);
        break;
    case WizardPage::Complete:
        break;
    }
}

void AudioWizard::back() {
    switch (page_) {
    case WizardPage::Welcome:
        break;
    case WizardPage::MasterVolume:
        leaveMasterStep();
        show(WizardPage::Welcome);
        break;
    case WizardPage::MidiVolume:
        // Step 1's checks are not repeated.
        stopMidiTest();
        show(WizardPage::MasterVolume);
        break;
    case WizardPage::VoiceRecord:
        stopVoiceTest();
        show(WizardPage::MidiVolume);
        break;
    case WizardPage::WaveOut:
        stopSoundTest(waveTest_);
        enterVoiceStep();
        show(WizardPage::VoiceRecord);
        break;
    case WizardPage::Complete:
        enterWaveStep();
        show(WizardPage::WaveOut);
        break;
    }
}

void AudioWizard::cancel() {
    if (!running_) return;
    // The wave output level raised for step 1 goes back as when the step is left.
    if (page_ == WizardPage::MasterVolume) leaveMasterStep();
    end();
}

void AudioWizard::finish(bool configureProcessingMode) {
    end();
    if (configureProcessingMode) host_.configureProcessingMode();
}

void AudioWizard::end() {
    if (!running_) return;
    stopTests();
    if (waveOutUnmuted_) {
        mixer_.setWaveOutMute(1);
        waveOutUnmuted_ = false;
    }
    if (savedMicOutMute_ >= 0) mixer_.setMicOutMute(savedMicOutMute_);
    view_.runTestTimer(false);
    view_.runScaleTimer(false);
    running_ = false;
}

void AudioWizard::show(WizardPage page) {
    page_ = page;
    view_.showPage(page);
}

void AudioWizard::enterMasterStep() {
    // The master mute is left off afterwards: a muted master would silence the whole program.
    const bool masterMuted = mixer_.masterOutMute() == 1;
    if (masterMuted) mixer_.setMasterOutMute(0);
    view_.showMasterMutedNotice(masterMuted);
    if (mixer_.waveOutMute() == 1) {
        mixer_.setWaveOutMute(0);
        waveOutUnmuted_ = true;
        host_.message("Your Wave Out volume control was muted. It has been unmuted for this test",
                      kProgramCaption, messages::MB_OK);
    }
    const int level = mixer_.outputLevel();
    // A level that cannot be read (a negative failure code) is neither raised nor put back.
    if (level > kQuietOutputLevel || level < 0) {
        savedOutputLevel_ = kNoSavedLevel;
    } else {
        savedOutputLevel_ = level;
        mixer_.setOutputLevel(kTestOutputLevel);
        host_.message(
            "In order to make sure you can hear the sound being played we have turned up your Wave Out "
            "volume.  This may result in the sound being louder than you expect.",
            kProgramCaption, messages::MB_OK);
    }
    std::uint32_t volume = 0;
    if (firstChannel(mixer_.masterVolume(), volume))
        view_.showSlider(WizardPage::MasterVolume, sliderPositionOfVolume(volume));
}

void AudioWizard::leaveMasterStep() {
    stopSoundTest(masterTest_);
    if (savedOutputLevel_ != kNoSavedLevel) mixer_.setOutputLevel(savedOutputLevel_);
}

void AudioWizard::enterVoiceStep() {
    std::uint32_t volume = 0;
    if (firstChannel(mixer_.recordingLineVolume(), volume))
        view_.showSlider(WizardPage::VoiceRecord, sliderPositionOfVolume(volume));
}

void AudioWizard::enterWaveStep() {
    std::uint32_t volume = 0;
    if (firstChannel(mixer_.waveOutputVolume(), volume))
        view_.showSlider(WizardPage::WaveOut, sliderPositionOfVolume(volume));
}

bool AudioWizard::firstChannel(const std::vector<std::uint32_t>& volume, std::uint32_t& value) {
    if (volume.empty()) return false;
    value = volume.front();
    return true;
}

void AudioWizard::testClick() {
    switch (page_) {
    case WizardPage::MasterVolume:
        if (masterTest_)
            stopSoundTest(masterTest_);
        else
            startSoundTest(masterTest_, " was not found. Please contact ");
        break;
    case WizardPage::MidiVolume:
        if (midiTest_)
            stopMidiTest();
        else
            startMidiTest();
        break;
    case WizardPage::VoiceRecord:
        if (voiceTest_)
            stopVoiceTest();
        else
            startVoiceTest();
        break;
    case WizardPage::WaveOut:
        if (waveTest_)
            stopSoundTest(waveTest_);
        else
            startSoundTest(waveTest_, " Does not exists. Please contect ");
        break;
    default:
        break;
    }
}

void AudioWizard::sliderMoved(int position) {
    switch (page_) {
    case WizardPage::MasterVolume:
        mixer_.setMasterVolume(volumeOfSliderPosition(position));
        break;
    case WizardPage::MidiVolume:
        midiPosition_ = position;
        if (testEngine_) engine_.setGlobalVolume(testEngine_, midiGlobalVolume(position));
        break;
    case WizardPage::VoiceRecord:
        mixer_.setRecordingVolume(volumeOfSliderPosition(position));
        break;
    case WizardPage::WaveOut:
        mixer_.setWaveOutputVolume(volumeOfSliderPosition(position));
        break;
    default:
        break;
    }
}

void AudioWizard::startSoundTest(bool& flag, const char* missingText) {
    const std::string path = host_.programFolder() + kTestSoundFile;
    if (!fs::fileExists(path)) {
        host_.message("A required file : " + path + missingText + host_.supportMail(), kProgramCaption,
                      messages::MB_ICONERROR);
        return;
    }
    // The wave library tells the user itself why a file cannot be played.
    if (wave_.playFile(path) == 0) return;
    host_.setWavePlaybackClosed(false);
    flag = true;
    view_.showTestRunning(page_, true);
    view_.runTestTimer(true);
}

void AudioWizard::stopSoundTest(bool& flag) {
    if (!flag) return;
    view_.runTestTimer(false);
    wave_.stopPlaying();
    flag = false;
    view_.showTestRunning(&flag == &masterTest_ ? WizardPage::MasterVolume : WizardPage::WaveOut, false);
    host_.setWavePlaybackClosed(true);
}

void AudioWizard::restartSoundTest() {
    bool& flag = masterTest_ ? masterTest_ : waveTest_;
    const char* missing =
        masterTest_ ? " was not found. Please contact " : " Does not exists. Please contect ";
    stopSoundTest(flag);
    startSoundTest(flag, missing);
}

void AudioWizard::testTimerTick() {
    // The test sound plays over and over while its test runs.
    if ((masterTest_ || waveTest_) && host_.wavePlaybackClosed()) restartSoundTest();
    if (voiceTest_) {
        int left = 0, right = 0;
        wave_.recordLevels(left, right);
        view_.showRecordLevel(3 * right);
    }
}

void AudioWizard::startMidiTest() {
    if (host_.songPlaying()) {
        host_.message("ERROR : A file is already playing.", kProgramCaption, messages::MB_ICONERROR);
        return;
    }
    if (!host_.engineReady()) {
        host_.message("ERROR : Can not play, please try restarting application.", "", messages::MB_ICONERROR);
        return;
    }
    if (!testEngine_) {
        testEngine_ = engine_.init(window_);
        if (!testEngine_) {
            host_.message("ERROR : Failed to initialize test.", "", messages::MB_ICONERROR);
            return;
        }
    }
    engine_.setTimingDisplayMode(testEngine_, 0);
    engine_.setGlobalVolume(testEngine_, midiGlobalVolume(midiPosition_));
    midiTest_ = true;
    view_.runScaleTimer(true);
    view_.showTestRunning(WizardPage::MidiVolume, true);
}

void AudioWizard::scaleTimerTick() {
    if (!midiTest_) return;
    view_.runScaleTimer(false);
    if (scalePosition_ >= static_cast<int>(kTestScale.size())) scalePosition_ = 0;
    const ScaleStep& step = kTestScale[static_cast<std::size_t>(scalePosition_)];
    for (const std::uint8_t note : step.notes)
        engine_.sendNote(testEngine_, 0, note, step.duration, 127);
    ++scalePosition_;
    engine_.processMessages(testEngine_);
    view_.runScaleTimer(true);
}

void AudioWizard::stopMidiTest() {
    if (!midiTest_) return;
    view_.runScaleTimer(false);
    engine_.stop(testEngine_);
    midiTest_ = false;
    view_.showTestRunning(WizardPage::MidiVolume, false);
    view_.clearMidiProgress();
}

void AudioWizard::startVoiceTest() {
    const int microphone = mixer_.microphoneSource();
    if (microphone >= 0) mixer_.selectSource(microphone);
    mixer_.setMicOutMute(1);
    wave_.suppressWave(-1);
    if (wave_.startRecord("", 22050, 1, 16, 4096, 0, -1) == 0) {
        host_.message("Cannot open audio device .Make sure that it is not in use by another application",
                      "Error", messages::MB_ICONERROR);
        return;
    }
    voiceTest_ = true;
    view_.showTestRunning(WizardPage::VoiceRecord, true);
    view_.runTestTimer(true);
}

void AudioWizard::stopVoiceTest() {
    if (!voiceTest_) return;
    view_.showTestRunning(WizardPage::VoiceRecord, false);
    view_.runTestTimer(false);
    view_.showRecordLevel(0);
    wave_.stopRecord();
    voiceTest_ = false;
}

void AudioWizard::stopTests() {
    stopSoundTest(masterTest_);
    stopMidiTest();
    stopVoiceTest();
    stopSoundTest(waveTest_);
}

void AudioWizard::closeTestEngine() {
    if (!testEngine_) return;
    engine_.closeDown(testEngine_);
    testEngine_ = nullptr;
}

}  // namespace lyrovia::gui
