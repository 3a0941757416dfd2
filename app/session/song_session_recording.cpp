// The session's takes: Record (the mixer set for the processing mode, the recorder started, then the
// song), the end of a take, the monitor, the echo and the record volume while one runs, Clear, and the
// monitor test of the configuration windows.
#include "app/session/control_states.h"
#include "app/session/song_session.h"
#include "platform/fs/fs.h"
#include "platform/messages/message_box.h"

namespace lyrovia::gui {

namespace {

using messages::IDYES;
using messages::MB_ICONERROR;
using messages::MB_YESNO;

// The take's format: mono 16-bit at 22050 samples a second.
constexpr int kTakeRate = 22050, kTakeChannels = 1, kTakeBits = 16;
// A hardware-mode take, and the smallest buffer a software take uses.
constexpr int kHardwareBufferSize = 4096, kSmallestBufferSize = 16;

}  // namespace

int takeBufferSize(int requested, bool software) {
    if (!software) return kHardwareBufferSize;
    // Whole 16-bit frames of the two channels the wave library may use.
    const int rounded = requested - requested % 4;
    return rounded < kSmallestBufferSize ? kSmallestBufferSize : rounded;
}

void SongSession::record() {
    if (st_.Recording) {
        // A take under way: Record ends it, and the song with it.
        stop();
        return;
    }
    if (!st_.SongLoaded || !controlStates(st_).RecordMenuItem) return;
    // The take is heard whole, and the song under it.
    if (st_.WaveOutMuteLed) {
        setVoiceMute(false);
        st_.WaveOutMuteLed = false;
        st_.WaveMuteWasOn = true;
    }
    if (st_.MidiOutMuteLed) {
        setMidiMute(false);
        st_.MidiOutMuteLed = false;
        st_.MidiMuteWasOn = true;
    }
    while (st_.PerformanceUnsaved) {
        if (prompts_.ask(
                "The current performance will be lost if you record again.  Do you want to save this "
                "performance?",
                MB_YESNO | MB_ICONERROR) != IDYES)
            break;
        // Saved where it is: the song stays loaded as it is for the new take.
        st_.Closing = true;
        const bool saved = savePerformance();
        st_.Closing = false;
        if (saved) st_.PerformanceUnsaved = false;
    }
    if (st_.SoftwareMode) {
        st_.SavedMixer = setUpMixerForTake(mixer_, true, st_.MonitorOn, st_.RecordVolume);
        wave_.suppressWave(st_.MonitorOn ? -1 : 0);
    } else {
        wave_.suppressWave(0);
        st_.SavedMixer = setUpMixerForTake(mixer_, false, st_.MonitorOn, st_.RecordVolume);
    }
    selectMicrophone();
    // A new take always replaces the voice before it.
    dropVoice();
    st_.RecordingTempPath = prompts_.createTempFile("ZW");
    st_.RecordBufferSize = takeBufferSize(st_.RecordBufferSize, st_.SoftwareMode);
    if (st_.RecordingTempPath.empty() || wave_.startRecord(st_.RecordingTempPath, kTakeRate, kTakeChannels,
                                                           kTakeBits, st_.RecordBufferSize, -1, 0) == 0) {
        // The wave library has said why; the mixer goes back as it was.
        if (!st_.RecordingTempPath.empty()) fs::removeFile(st_.RecordingTempPath);
        st_.RecordingTempPath.clear();
        restoreMixerAfterTake(mixer_, st_.SoftwareMode, st_.SavedMixer);
        lampsBackAfterTake();
        return;
    }
    view_.refreshRecentFiles("");
    st_.Recording = true;
    st_.PerformanceUnsaved = true;
    // The song starts right after the recorder.
    play();
    if (!st_.MidiPreference) mixer_.setMidiOutMute(1);
    if (!st_.SoftwareMode && st_.Recording) {
        // The card's own path has no echo: the slider shows none for the take.
        st_.SavedEchoDelay = st_.EchoDelay;
        st_.EchoGreyed = true;
        st_.EchoDelay = 0;
    }
}

void SongSession::finishRecording() {
    if (!st_.Recording) return;
    view_.refreshRecentFiles("");
    wave_.stopRecord();
    stopVoice();
    st_.RecLedLevel = 0;
    st_.RecordedVoicePath = st_.RecordingTempPath;
    st_.RecordedVoicePresent = fs::fileExists(st_.RecordedVoicePath);
    st_.Recording = false;
    lampsBackAfterTake();
    restoreMixerAfterTake(mixer_, st_.SoftwareMode, st_.SavedMixer);
    if (st_.EchoGreyed) {
        st_.EchoGreyed = false;
        st_.EchoDelay = st_.SavedEchoDelay;
        wave_.setEchoDelay(st_.EchoDelay);
    }
}

void SongSession::lampsBackAfterTake() {
    if (st_.WaveMuteWasOn) {
        setVoiceMute(true);
        st_.WaveMuteWasOn = false;
    }
    if (st_.MidiMuteWasOn) {
        setMidiMute(true);
        st_.MidiMuteWasOn = false;
    }
}

void SongSession::clearPerformance() {
    if (!controlStates(st_).ClearPerfMenuItem || !voiceSet()) return;
    if (prompts_.ask("Are you sure you want to clear your performance from memory !", MB_YESNO) != IDYES)
        return;
    stopVoice();
    // The lamps go off with the voice, the MIDI channels heard again.
    dropVoice();
    st_.PerformanceUnsaved = false;
}

void SongSession::toggleMonitor() {
    st_.MonitorOn = !st_.MonitorOn;
    if (!st_.Recording) return;
    if (st_.SoftwareMode)
        wave_.suppressWave(st_.MonitorOn ? -1 : 0);
    else
        setHardwareMonitor(mixer_, st_.MonitorOn, st_.RecordVolume);
}

void SongSession::setEchoDelay(int position) {
    if (!st_.SoftwareMode && st_.Recording) {
        // The card's path has no echo while it carries the monitor.
        st_.EchoDelay = 0;
        return;
    }
    st_.EchoDelay = position;
    wave_.setEchoDelay(position);
}

void SongSession::setRecordVolume(int position) {
    st_.RecordVolume = position;
    const std::uint32_t v = mixerVolume(position, kRecordVolumeMax);
    if (!st_.SoftwareMode && mixer_.micOutMute() != -1) mixer_.setMicOutputVolume(v);
    mixer_.setRecordingVolume(v);
}

bool SongSession::startMonitorTest(int bufferSize, bool softwareMonitor) {
    selectMicrophone();
    mixer_.setMicOutMute(1);
    wave_.suppressWave(-1);
    // No file: the singer only hears the microphone.
    return wave_.startRecord("", kTakeRate, kTakeChannels, kTakeBits, bufferSize, softwareMonitor ? -1 : 0,
                             -1) != 0;
}

void SongSession::stopMonitorTest() { wave_.stopRecord(); }

bool SongSession::hasMicMuteControl() { return mixer_.micOutMute() != -1; }

}  // namespace lyrovia::gui
