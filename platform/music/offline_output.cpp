/*
 * Runs the performance on a thread of its own, with a count of rendered frames as the clock. Each
 * turn pumps the events up to the end of the next block, renders that block into a buffer that is
 * then overwritten, and moves the count on.
 */
#include "platform/music/offline_output.h"

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace lyrovia::music {

namespace {

constexpr auto kIdlePause = std::chrono::milliseconds(10);

// Stepped: the performance starts no sequencer thread and queues nothing ahead, because this stream's
// thread pumps each block's events just before it renders that block.
class OfflineStream : public OutputStream {
public:
    OfflineStream(const audio::PcmFormat& format, RenderFunction render, PumpFunction pump)
        : format_(format), render_(std::move(render)), pump_(std::move(pump)) {}
    // The thread uses this object's members, and destroying a joinable std::thread would end the
    // program, so it is joined first.
    ~OfflineStream() override { stop(); }

    void start() override {
        if (thread_.joinable()) return;
        // Cleared before the thread exists, so a stream that was stopped can start again; its
        // frame count then begins at 0.
        quit_ = false;
        thread_ = std::thread([this] { run(); });
    }
    void stop() override {
        quit_ = true;
        if (thread_.joinable()) thread_.join();
    }
    bool stepped() const override { return true; }

private:
    void run() {
        std::vector<std::uint8_t> block(OfflineOutput::kBlockFrames * format_.bytesPerFrame());
        std::uint64_t frame = 0;
        while (!quit_.load(std::memory_order_acquire)) {
            // The pump gets the block's end, 1024 and then 2048, so events inside the block are
            // queued before it is rendered.
            const bool more = pump_(frame + OfflineOutput::kBlockFrames);
            render_(block.data(), block.size());
            frame += OfflineOutput::kBlockFrames;
            if (!more) std::this_thread::sleep_for(kIdlePause);
        }
    }

    audio::PcmFormat format_;
    RenderFunction render_;
    PumpFunction pump_;
    std::atomic<bool> quit_{false};
    std::thread thread_;
};

// Not owned; null selects the built-in offline output.
std::atomic<OutputProvider*> installedCapture{nullptr};

}  // namespace

std::unique_ptr<OutputStream> OfflineOutput::open(int, const audio::PcmFormat& format, RenderFunction render,
                                                  PumpFunction pump) {
    return std::make_unique<OfflineStream>(format, std::move(render), std::move(pump));
}

OutputProvider& captureOutputProvider() {
    static OfflineOutput offline;
    OutputProvider* p = installedCapture.load();
    return p ? *p : offline;
}

void setCaptureOutputProvider(OutputProvider* provider) { installedCapture.store(provider); }

}  // namespace lyrovia::music
