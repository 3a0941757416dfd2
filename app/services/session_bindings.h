// The song session's ports bound to the program's: the engine library's exports, the mixer library, and
// the prompt service with the program's caption and temporary files. GUI thread only.
#pragma once

#include "app/session/session_ports.h"
#include "platform/messages/messages.h"

namespace lyrovia::gui {

class EngineLibraryBinding : public SessionEngine {
public:
    ZEL_RESULT play(ZEL_HANDLE h, const std::string& song, std::int16_t key, const std::int16_t* volumes,
                    const std::uint16_t* instruments, double tempo) override;
    ZEL_RESULT render(ZEL_HANDLE h, const std::string& song, std::int16_t key, const std::int16_t* volumes,
                      const std::uint16_t* instruments, double tempo, const std::string& wave) override;
    ZEL_RESULT pause(ZEL_HANDLE h) override;
    ZEL_RESULT resetPaused(ZEL_HANDLE h) override;
    ZEL_RESULT stop(ZEL_HANDLE h) override;
    ZEL_RESULT rewind(ZEL_HANDLE h, std::int32_t percent) override;
    ZEL_RESULT fastForward(ZEL_HANDLE h, std::int32_t percent) override;
    ZEL_RESULT rewindToRepeat(ZEL_HANDLE h, std::int32_t position) override;
    bool isPlaying(ZEL_HANDLE h) override;
    ZEL_RESULT getTime(ZEL_HANDLE h, std::int32_t* minutes, std::int32_t* seconds,
                       std::int32_t* position) override;
    std::int32_t progress(ZEL_HANDLE h) override;
    std::int32_t length(ZEL_HANDLE h) override;
    void setTimingDisplayMode(ZEL_HANDLE h, std::int32_t mode) override;
    void setTempo(ZEL_HANDLE h, double factor) override;
    void setTransposition(ZEL_HANDLE h, std::int16_t semitones) override;
    void setVolume(ZEL_HANDLE h, const std::int16_t* volumes) override;
    void setInstrument(ZEL_HANDLE h, std::int32_t channel, std::uint8_t program) override;
    ZEL_HANDLE init(ZEL_WINDOW window) override;
    void closeDown(ZEL_HANDLE h) override;
    void setGlobalVolume(ZEL_HANDLE h, std::int32_t hundredthsDb) override;
    ZEL_RESULT sendNote(ZEL_HANDLE h, std::int32_t pchannel, std::uint8_t note, std::int32_t duration,
                        std::uint8_t velocity) override;
    void processMessages(ZEL_HANDLE h) override;
};

class MixerLibraryBinding : public SessionMixer {
public:
    int sourceCount() override;
    std::string sourceDescription(int source) override;
    bool sourceSelected(int source) override;
    void selectSource(int source) override;
    int microphoneSource() override;
    void releaseDevices() override;
    int micOutMute() override;
    void setMicOutMute(int value) override;
    int micOutSelect() override;
    void setMicOutSelect(int value) override;
    std::vector<std::uint32_t> micOutputVolume() override;
    void setMicOutputVolume(std::uint32_t value) override;
    std::vector<std::uint32_t> waveOutputVolume() override;
    void setWaveOutputVolume(std::uint32_t value) override;
    void setRecordingVolume(std::uint32_t value) override;
    void setMidiOutMute(int value) override;
    int masterOutMute() override;
    void setMasterOutMute(int value) override;
    int waveOutMute() override;
    void setWaveOutMute(int value) override;
    int outputLevel() override;
    void setOutputLevel(int level) override;
    std::vector<std::uint32_t> masterVolume() override;
    void setMasterVolume(std::uint32_t value) override;
    std::vector<std::uint32_t> recordingLineVolume() override;
};

// The wave library, its devices reporting to owner (set once the window has its handle).
class WaveLibraryBinding : public SessionWave {
public:
    void setOwner(messages::Handle owner) { owner_ = owner; }
    int startRecord(const std::string& path, int sampleRate, int channels, int bitsPerSample, int bufferSize,
                    int monitor, int monitorRequired) override;
    int stopRecord() override;
    int suppressWave(int flag) override;
    int setEchoDelay(int milliseconds) override;
    int playFile(const std::string& path) override;
    int stopPlaying() override;
    int pause() override;
    int resume() override;
    int rewind(int seconds) override;
    int forward(int seconds) override;
    int updateOffsetForPlayBack(int n) override;
    int playSilence(int flag) override;
    void playLevels(int& left, int& right) override;
    void recordLevels(int& left, int& right) override;
    std::uint32_t currentPosition() override;

private:
    messages::Handle owner_ = 0;
};

// Boxes over owner (set once the window has its handle).
class PromptServiceBinding : public SessionPrompts {
public:
    void setOwner(messages::Handle owner) { owner_ = owner; }
    int ask(const std::string& text, unsigned flags) override;
    std::string createTempFile(const std::string& prefix) override;
    bool programEnding() override;
    std::string choosePerformanceName(const std::string& folder, const std::string& proposedName) override;

private:
    messages::Handle owner_ = 0;
};

}  // namespace lyrovia::gui
