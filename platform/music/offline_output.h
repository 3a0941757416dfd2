// An output that nobody hears: its own thread queues and renders the performance as fast as the machine
// allows, the sequencer clocked by the frames rendered rather than by a device. A capture plays on it,
// since its audio goes only to the capture effect's file: a song is rendered in a fraction of its length,
// with the same events at the same frames as on a device.
//
// While nothing is left to queue (before a song starts, after it ends) the thread renders one block every
// few milliseconds, about the pace of a device, instead of running flat out on silence.
#pragma once

#include "platform/music/output.h"

namespace lyrovia::music {

class OfflineOutput : public OutputProvider {
public:
    // Frames rendered per turn of the thread: a multiple of the synth's 64-frame grid.
    static constexpr std::size_t kBlockFrames = 1024;

    std::vector<std::string> devices() override { return {"Offline Output"}; }
    // Opens whatever device is asked for: there is only the one.
    std::unique_ptr<OutputStream> open(int device, const audio::PcmFormat& format, RenderFunction render,
                                       PumpFunction pump) override;
};

// The output a capture plays on: the one installed, else an offline output. Any thread.
OutputProvider& captureOutputProvider();
// Installs the output captures play on (null: back to the offline output); tests and tools install the
// device output to capture at the song's own pace. The caller keeps it alive. Control thread.
void setCaptureOutputProvider(OutputProvider* provider);

}  // namespace lyrovia::music
