// Audio devices: the device list and the pull/push streams every audio user is built on.
//
// The wave devices of the wave library (buffer queues with done/data messages) and the music runtime's
// render thread both sit on these streams. A stream's callback runs on the backend's audio thread: it is
// real-time code (no locks, no allocation, no widgets). Everything else here: any control thread, may block.
//
// Backends come from a const table chosen by name: LYROVIA_AUDIO=sdl|virtual (default sdl).
//  - sdl: SDL2 audio (PulseAudio, PipeWire or ALSA through SDL). SDL keeps calling while the stream is
//    paused or starved; the stream feeds silence then, and counts as played only what its callback gave.
//  - virtual: in-process devices. A clock that runs in real time, or is stepped by a test; output keeps
//    everything it received; input plays the wave file named by LYROVIA_VIRTUAL_INPUT (or a test's
//    setting), then silence.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace lyrovia::audio {

struct PcmFormat {
    std::uint32_t sampleRate = 44100;
    std::uint16_t channels = 2;
    std::uint16_t bitsPerSample = 16;  // 8 (unsigned) or 16 (signed, little-endian)
    std::uint32_t bytesPerFrame() const { return channels * (bitsPerSample / 8u); }
    std::uint32_t bytesPerSecond() const { return sampleRate * bytesPerFrame(); }
    bool operator==(const PcmFormat&) const = default;
};

struct DeviceInfo {
    std::string name;
    bool preferred = false;
};

// Fills exactly `bytes` bytes of interleaved PCM in the stream's format. Real-time: audio thread.
using PullCallback = std::function<void(std::uint8_t* out, std::size_t bytes)>;
// Receives `bytes` bytes captured in the stream's format. Real-time: audio thread.
using PushCallback = std::function<void(const std::uint8_t* in, std::size_t bytes)>;

class OutputStream {
public:
    virtual ~OutputStream() = default;
    virtual PcmFormat format() const = 0;
    // Starts or stops calling the callback (a stopped stream plays silence). Control thread.
    virtual void start() = 0;
    virtual void stop() = 0;
    // Frames handed over by the callback so far: the stream's sample clock.
    virtual std::uint64_t framesPlayed() const = 0;
    // True once the device has gone away (unplugged, its sound server ended): nothing the stream plays
    // is heard any more, however long its callback goes on being called. Any thread; never blocks.
    virtual bool lost() const { return false; }
};

class InputStream {
public:
    virtual ~InputStream() = default;
    virtual PcmFormat format() const = 0;
    virtual void start() = 0;
    virtual void stop() = 0;
    // True once the device has gone away: nothing more is captured. Any thread; never blocks.
    virtual bool lost() const { return false; }
};

// The backend contract. A backend lists its devices (one may be marked preferred); opens output and input
// streams by index or -1 (the preferred device), returning nullptr when the device cannot be opened in
// that format; calls a stream's callback only between start() and stop(), and not at all once stop() has
// returned; feeds silence itself while a stream is stopped; reports a stream whose device went away as
// lost, and goes on calling a lost stream while it is started (an output's audio goes nowhere, an input
// gets silence), so that its user notices the loss on its own audio thread.
class Backend {
public:
    virtual ~Backend() = default;
    virtual const char* name() const = 0;
    virtual std::vector<DeviceInfo> outputDevices() = 0;
    virtual std::vector<DeviceInfo> inputDevices() = 0;
    virtual std::unique_ptr<OutputStream> openOutput(int device, const PcmFormat& format,
                                                     PullCallback callback) = 0;
    virtual std::unique_ptr<InputStream> openInput(int device, const PcmFormat& format,
                                                   PushCallback callback) = 0;
    // Whether the device takes this format (the wave devices' format query). Backends that convert any
    // format themselves keep the default.
    virtual bool supportsFormat(int device, bool input, const PcmFormat& format) {
        (void)device, (void)input, (void)format;
        return true;
    }
};

// The process-wide backend chosen by LYROVIA_AUDIO, created on first use. For a name that is not in the
// table this is a backend without devices, and backendError() says why (also written to standard error
// once). The choice holds for the life of the process.
Backend& backend();
std::string backendError();

// A backend by name, as backend() makes it: for an unknown name one without devices, with error set.
std::unique_ptr<Backend> createBackend(const std::string& name, std::string& error);

}  // namespace lyrovia::audio
