/*
 * Drives output streams synchronously on the thread that calls advance. open hands the caller a
 * stream and keeps a plain pointer to it in a list, which the stream's destructor clears again, so
 * the SteppedOutput must outlive its streams. advance cuts the request into blocks and lets each
 * started stream pump and then render, optionally keeping the samples. The mutex guards the list
 * of streams, not the captured samples.
 */
#include "platform/music/stepped_output.h"

#include <algorithm>
#include <atomic>
#include <utility>

namespace lyrovia::music {

class SteppedOutput::Stream : public OutputStream {
public:
    Stream(SteppedOutput& owner, const audio::PcmFormat& format, RenderFunction render, PumpFunction pump)
        : owner_(owner), format_(format), render_(std::move(render)), pump_(std::move(pump)) {}
    ~Stream() override {
        std::lock_guard lock(owner_.mutex_);
        std::erase(owner_.streams_, this);
    }
    void start() override { started_ = true; }
    void stop() override { started_ = false; }
    bool stepped() const override { return true; }
    bool lost() const override { return lost_.load(); }

    // The pump gets the frame number at which this block ends, before the render, so that what
    // falls inside the block can be queued in time. A stopped stream keeps its position and leaves
    // scratch untouched.
    void step(std::size_t frames, std::vector<std::uint8_t>& scratch) {
        if (!started_) return;
        (void)pump_(frame_ + frames);
        scratch.resize(frames * format_.bytesPerFrame());
        render_(scratch.data(), scratch.size());
        frame_ += frames;
    }

    SteppedOutput& owner_;
    audio::PcmFormat format_;
    RenderFunction render_;
    PumpFunction pump_;
    std::uint64_t frame_ = 0;
    bool started_ = false;
    std::atomic<bool> lost_{false};
};

SteppedOutput::SteppedOutput(std::vector<std::string> devices) : devices_(std::move(devices)) {}

SteppedOutput::~SteppedOutput() = default;

std::unique_ptr<OutputStream> SteppedOutput::open(int device, const audio::PcmFormat& format,
                                                  RenderFunction render, PumpFunction pump) {
    // Recorded before the check, so a refused open counts too.
    lastDevice_ = device;
    // A negative index passes as long as there are devices.
    if (devices_.empty() || device >= static_cast<int>(devices_.size())) return nullptr;
    auto stream = std::make_unique<Stream>(*this, format, std::move(render), std::move(pump));
    std::lock_guard lock(mutex_);
    streams_.push_back(stream.get());
    return stream;
}

void SteppedOutput::advance(std::uint64_t frames, std::size_t block) {
    std::vector<std::uint8_t> scratch;
    while (frames > 0) {
        // 1200 frames in blocks of 512 run as 512, 512 and 176. block must be above zero, or the
        // loop would not end.
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(frames, block));
        std::vector<Stream*> streams;
        {
            // Copied so that the callbacks run without the lock, which is not recursive.
            std::lock_guard lock(mutex_);
            streams = streams_;
        }
        for (Stream* s : streams) {
            s->step(n, scratch);
            // A stopped stream rendered nothing, so scratch may still hold another stream's block.
            // Several streams are captured one after another per block, not mixed.
            if (capture_ && s->started_) {
                auto* samples = reinterpret_cast<const std::int16_t*>(scratch.data());
                captured_.insert(captured_.end(), samples, samples + scratch.size() / 2);
            }
        }
        frames -= n;
    }
}

void SteppedOutput::loseDevice() {
    std::lock_guard lock(mutex_);
    for (Stream* s : streams_)
        s->lost_.store(true);
}

void SteppedOutput::setCapture(bool on) { capture_ = on; }

std::vector<std::int16_t> SteppedOutput::takeCaptured() { return std::exchange(captured_, {}); }

int SteppedOutput::openStreams() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(streams_.size());
}

}  // namespace lyrovia::music
