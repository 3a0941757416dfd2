// Where a performance's audio goes: an output device of platform/audio chosen by description, or the
// stepped output that tests and offline tools drive themselves.
//
// Contract of a provider: devices() lists the output devices by description; open() returns null when
// the device cannot be opened. The returned stream calls `render` on its audio thread once started;
// stop() returns only when `render` is no longer running. A stream that is `stepped()` has no audio
// thread: its owner calls pump and render in turn, so the performance starts no sequencer thread.
#pragma once

#include "platform/audio/audio_stream.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace lyrovia::music {

using RenderFunction = std::function<void(std::uint8_t* out, std::size_t bytes)>;
// Queues everything due before the given frame; false when nothing waits to be queued later. Never
// called on the render thread.
using PumpFunction = std::function<bool(std::uint64_t untilFrame)>;

class OutputStream {
public:
    virtual ~OutputStream() = default;
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual bool stepped() const = 0;
    // True once the output device has gone away: nothing played is heard any more. Any thread.
    virtual bool lost() const { return false; }
};

class OutputProvider {
public:
    virtual ~OutputProvider() = default;
    virtual std::vector<std::string> devices() = 0;
    // device: index into devices(), -1 = the default device.
    virtual std::unique_ptr<OutputStream> open(int device, const audio::PcmFormat& format,
                                               RenderFunction render, PumpFunction pump) = 0;
};

// The provider performances use: the one installed, else the audio devices of platform/audio.
OutputProvider& outputProvider();
// Installs a provider (null: back to the audio devices). The caller keeps it alive. Control thread.
void setOutputProvider(OutputProvider* provider);

// The index of the device whose description equals `description` without regard to case, or -1.
int findDevice(const std::vector<std::string>& devices, const std::string& description);

}  // namespace lyrovia::music
