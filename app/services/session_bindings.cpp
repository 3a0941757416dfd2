#include "app/services/session_bindings.h"

#include "app/services/engine_library.h"
#include "app/services/prompt_service.h"
#include "app/services/temp_files.h"
#include "app/services/termination.h"
#include "platform/fs/fs.h"
#include "platform/messages/message_box.h"
#include "zelmix32/zelmix32.h"
#include "zelwave/zelwave.h"

namespace lyrovia::gui {

ZEL_RESULT EngineLibraryBinding::play(ZEL_HANDLE h, const std::string& song, std::int16_t key,
                                      const std::int16_t* volumes, const std::uint16_t* instruments,
                                      double tempo) {
    return engine().zelPlay(h, song.c_str(), key, volumes, instruments, tempo, 0, nullptr);
}
ZEL_RESULT EngineLibraryBinding::render(ZEL_HANDLE h, const std::string& song, std::int16_t key,
                                        const std::int16_t* volumes, const std::uint16_t* instruments,
                                        double tempo, const std::string& wave) {
    return engine().zelPlay(h, song.c_str(), key, volumes, instruments, tempo, -1, wave.c_str());
}
ZEL_RESULT EngineLibraryBinding::pause(ZEL_HANDLE h) { return engine().zelPause(h); }
ZEL_RESULT EngineLibraryBinding::resetPaused(ZEL_HANDLE h) { return engine().zelResetPaused(h); }
ZEL_RESULT EngineLibraryBinding::stop(ZEL_HANDLE h) { return engine().zelStop(h); }
ZEL_RESULT EngineLibraryBinding::rewind(ZEL_HANDLE h, std::int32_t percent) {
    return engine().zelRewind(h, percent);
}
ZEL_RESULT EngineLibraryBinding::fastForward(ZEL_HANDLE h, std::int32_t percent) {
    return engine().zelFastForward(h, percent);
}
ZEL_RESULT EngineLibraryBinding::rewindToRepeat(ZEL_HANDLE h, std::int32_t position) {
    return engine().zelRewindToRepeat(h, position);
}
bool EngineLibraryBinding::isPlaying(ZEL_HANDLE h) {
    ZEL_BOOL playing = 0;
    engine().zelIsPlaying(h, &playing);
    return playing != 0;
}
ZEL_RESULT EngineLibraryBinding::getTime(ZEL_HANDLE h, std::int32_t* minutes, std::int32_t* seconds,
                                         std::int32_t* position) {
    return engine().zelGetTime(h, minutes, seconds, position);
}
std::int32_t EngineLibraryBinding::progress(ZEL_HANDLE h) {
    std::int32_t percent = 0;
    engine().zelGetProgress(h, &percent);
    return percent;
}
std::int32_t EngineLibraryBinding::length(ZEL_HANDLE h) {
    std::int32_t length = 0;
    engine().zelGetLength(h, &length);
    return length;
}
void EngineLibraryBinding::setTimingDisplayMode(ZEL_HANDLE h, std::int32_t mode) {
    engine().zelSetTimingDisplayMode(h, mode);
}
void EngineLibraryBinding::setTempo(ZEL_HANDLE h, double factor) { engine().zelSetTempo(h, factor); }
void EngineLibraryBinding::setTransposition(ZEL_HANDLE h, std::int16_t semitones) {
    engine().zelSetTransposition(h, semitones);
}
void EngineLibraryBinding::setVolume(ZEL_HANDLE h, const std::int16_t* volumes) {
    engine().zelSetVolume(h, volumes);
}
void EngineLibraryBinding::setInstrument(ZEL_HANDLE h, std::int32_t channel, std::uint8_t program) {
    engine().zelSetInstrument(h, channel, program);
}
ZEL_HANDLE EngineLibraryBinding::init(ZEL_WINDOW window) {
    return engine().zelInit ? engine().zelInit(window) : nullptr;
}
void EngineLibraryBinding::closeDown(ZEL_HANDLE h) { engine().zelCloseDown(h); }
void EngineLibraryBinding::setGlobalVolume(ZEL_HANDLE h, std::int32_t hundredthsDb) {
    engine().zelSetGlobalVolume(h, hundredthsDb);
}
ZEL_RESULT EngineLibraryBinding::sendNote(ZEL_HANDLE h, std::int32_t pchannel, std::uint8_t note,
                                          std::int32_t duration, std::uint8_t velocity) {
    return engine().zelSendNoteMessage(h, pchannel, note, duration, velocity);
}
void EngineLibraryBinding::processMessages(ZEL_HANDLE h) { engine().zelProcessMessage(h); }

int MixerLibraryBinding::sourceCount() { return GetNumberOfInputSources(); }
std::string MixerLibraryBinding::sourceDescription(int source) {
    char description[128] = {};
    return GetInputSourceDescription(source, description) == 0 ? std::string(description) : std::string();
}
bool MixerLibraryBinding::sourceSelected(int source) { return IsCurrentInputSourceSelected(source) == 1; }
void MixerLibraryBinding::selectSource(int source) { SelectInputSource(source); }
int MixerLibraryBinding::microphoneSource() { return GetMicrophoneSourceIndex(); }
void MixerLibraryBinding::releaseDevices() {
    DeSelectInputDevice();
    DeSelectOutputDevice();
}

namespace {

// A line's volume for its two channels, else its one; empty when neither can be read.
std::vector<std::uint32_t> lineVolume(std::int32_t (*get)(std::int32_t, std::uint32_t*)) {
    std::uint32_t values[2] = {};
    if (get(2, values) == 0) return {values[0], values[1]};
    if (get(1, values) == 0) return {values[0]};
    return {};
}

void setLineVolume(std::int32_t (*set)(std::int32_t, std::uint32_t*), std::uint32_t value) { set(1, &value); }

}  // namespace

int MixerLibraryBinding::micOutMute() { return GetMicOutMuteSetting(); }
void MixerLibraryBinding::setMicOutMute(int value) { SetMicOutMuteSetting(value); }
int MixerLibraryBinding::micOutSelect() { return GetMicOutSelectSetting(); }
void MixerLibraryBinding::setMicOutSelect(int value) { SetMicOutSelectSetting(value); }
std::vector<std::uint32_t> MixerLibraryBinding::micOutputVolume() {
    return lineVolume(GetMicOutputVolSetting);
}
void MixerLibraryBinding::setMicOutputVolume(std::uint32_t value) {
    setLineVolume(SetMicOutputVolSetting, value);
}
std::vector<std::uint32_t> MixerLibraryBinding::waveOutputVolume() {
    return lineVolume(GetCurrentOutputVolSetting);
}
void MixerLibraryBinding::setWaveOutputVolume(std::uint32_t value) {
    setLineVolume(SetCurrentOutputVolSetting, value);
}
void MixerLibraryBinding::setRecordingVolume(std::uint32_t value) {
    setLineVolume(SetCurrentInputVolSetting, value);
}
void MixerLibraryBinding::setMidiOutMute(int value) { SetMidiOutMuteSetting(value); }
int MixerLibraryBinding::masterOutMute() { return GetMasterOutMuteSetting(); }
void MixerLibraryBinding::setMasterOutMute(int value) { SetMasterOutMuteSetting(value); }
int MixerLibraryBinding::waveOutMute() { return GetWaveOutMuteSetting(); }
void MixerLibraryBinding::setWaveOutMute(int value) { SetWaveOutMuteSetting(value); }
int MixerLibraryBinding::outputLevel() { return GetCurrentOutputLevel(); }
void MixerLibraryBinding::setOutputLevel(int level) { SetCurrentOutputLevel(level); }
std::vector<std::uint32_t> MixerLibraryBinding::masterVolume() {
    return lineVolume(GetCurrentMasterOutputVolSetting);
}
void MixerLibraryBinding::setMasterVolume(std::uint32_t value) {
    setLineVolume(SetCurrentMasterOutputVolSetting, value);
}
std::vector<std::uint32_t> MixerLibraryBinding::recordingLineVolume() {
    return lineVolume(GetCurrentInputVolSetting);
}

int WaveLibraryBinding::startRecord(const std::string& path, int sampleRate, int channels, int bitsPerSample,
                                    int bufferSize, int monitor, int monitorRequired) {
    return AudioStartRecord(owner_, path.c_str(), sampleRate, channels, bitsPerSample, bufferSize, monitor,
                            monitorRequired);
}
int WaveLibraryBinding::stopRecord() { return AudioStopRecord(); }
int WaveLibraryBinding::suppressWave(int flag) { return AudioSuppressWave(flag); }
int WaveLibraryBinding::setEchoDelay(int milliseconds) { return AudioSetEchoDelay(milliseconds); }
int WaveLibraryBinding::playFile(const std::string& path) { return AudioPlayFile(owner_, path.c_str()); }
int WaveLibraryBinding::stopPlaying() { return AudioStopPlaying(); }
int WaveLibraryBinding::pause() { return AudioPause(); }
int WaveLibraryBinding::resume() { return AudioResume(); }
int WaveLibraryBinding::rewind(int seconds) { return AudioRewind(seconds); }
int WaveLibraryBinding::forward(int seconds) { return AudioForward(seconds); }
int WaveLibraryBinding::updateOffsetForPlayBack(int n) { return UpdateOffsetForPlayBack(n); }
int WaveLibraryBinding::playSilence(int flag) { return AudioPlaySilenceWave(flag); }
void WaveLibraryBinding::playLevels(int& left, int& right) {
    std::int32_t l = 0, r = 0;
    AudioGetWavePlayLevels(&l, &r);
    left = l;
    right = r;
}
void WaveLibraryBinding::recordLevels(int& left, int& right) {
    std::int32_t l = 0, r = 0;
    AudioGetWaveRecLevels(&l, &r);
    left = l;
    right = r;
}
std::uint32_t WaveLibraryBinding::currentPosition() { return AudioGetCurrentPos(); }

int PromptServiceBinding::ask(const std::string& text, unsigned flags) {
    return gui::ask(owner_, text, flags);
}
std::string PromptServiceBinding::createTempFile(const std::string& prefix) { return CreateTempFile(prefix); }
bool PromptServiceBinding::programEnding() { return programTerminating(); }
std::string PromptServiceBinding::choosePerformanceName(const std::string& folder,
                                                        const std::string& proposedName) {
    for (;;) {
        std::string name =
            prompts().saveFileName(folder, proposedName, "Performance files (*.pfc)|*.PFC", 1).fileName;
        if (name.empty()) return name;
        if (fs::extensionOf(name).empty()) name += ".pfc";
        if (!fs::fileExists(name) || gui::ask(owner_, "File: " + name + " already exists, Overwrite it?",
                                              messages::MB_YESNO) == messages::IDYES)
            return name;
    }
}

}  // namespace lyrovia::gui
