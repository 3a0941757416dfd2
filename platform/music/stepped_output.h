// An output with no audio thread: its owner advances it by a number of frames, which queues and renders
// exactly that much audio on the owner's thread. Tests step it; offline tools run it flat out.
#pragma once

#include "platform/music/output.h"

#include <mutex>
#include <vector>

namespace lyrovia::music {

class SteppedOutput : public OutputProvider {
public:
    // devices: the descriptions it offers (none: opening fails, as on a machine without sound output).
    explicit SteppedOutput(std::vector<std::string> devices = {"Stepped Output"});
    ~SteppedOutput() override;

    std::vector<std::string> devices() override { return devices_; }
    std::unique_ptr<OutputStream> open(int device, const audio::PcmFormat& format, RenderFunction render,
                                       PumpFunction pump) override;

    // Renders `frames` frames on every open, started stream, in blocks of at most `block` frames.
    void advance(std::uint64_t frames, std::size_t block = 512);
    void advanceMs(double ms) { advance(static_cast<std::uint64_t>(ms * 44.1 + 0.5)); }
    // The device of every open stream goes away: they report lost (and go on rendering, as a real
    // output's callback goes on being called). Streams opened later are not lost.
    void loseDevice();
    // Keeps what the streams render (interleaved 16-bit) in captured(); off by default.
    void setCapture(bool on);
    std::vector<std::int16_t> takeCaptured();
    // The device index the last open() asked for.
    int lastOpenedDevice() const { return lastDevice_; }
    int openStreams() const;

private:
    class Stream;
    friend class Stream;
    mutable std::mutex mutex_;
    std::vector<Stream*> streams_;
    std::vector<std::string> devices_;
    bool capture_ = false;
    std::vector<std::int16_t> captured_;
    int lastDevice_ = -2;
};

}  // namespace lyrovia::music
