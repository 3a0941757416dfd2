// What the export window asks of the main window: the render through the engine, the engine's stop, the
// MP3 conversion window, and the flags and paths of the main window's state that the export reads and
// sets. GUI thread only.
#pragma once

#include "app/export/wave_to_mp3_conversion_form.h"
#include "platform/messages/messages.h"
#include "zeldmus32/zeldmus32.h"

#include <string>

namespace lyrovia::gui {

class ExportHost {
public:
    virtual ~ExportHost() = default;
    // The engine plays songFile silently into waveFile with the singer's controls; false (the user has
    // been told) when it refused.
    virtual bool StartRender(const std::string& songFile, const std::string& waveFile) = 0;
    // The engine idle again and the window's controls as after a song's end.
    virtual void StopEngine() = 0;
    // The engine plays or renders (set on its start message, cleared at the song's end).
    virtual bool EnginePlaying() const = 0;
    virtual bool RenderingToWave() const = 0;
    virtual void SetRenderingToWave(bool on) = 0;
    virtual bool SaveAsWaveEnabled() const = 0;
    virtual ZEL_HANDLE EngineHandle() const = 0;
    // The last exported wave and MP3 of the song, which outlive the export window.
    virtual std::string& ExportedWave() = 0;
    virtual std::string& ExportedMp3() = 0;
    // The conversion window an MP3 export hands its wave to.
    virtual TWaveToMP3ConversionForm& Mp3Conversion() = 0;
    virtual messages::Handle handle() const = 0;
};

}  // namespace lyrovia::gui
