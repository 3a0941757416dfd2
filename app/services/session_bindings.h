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
};

class MixerLibraryBinding : public SessionMixer {
public:
    int sourceCount() override;
    std::string sourceDescription(int source) override;
    bool sourceSelected(int source) override;
    void selectSource(int source) override;
    int microphoneSource() override;
    void releaseDevices() override;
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
