/*
 * Simulates sound devices in memory: outputs pull audio from their callback and keep a recording,
 * inputs push a wave file's sound or silence. Opening a stream registers a raw Stream pointer in
 * streams_, while the returned stream object owns it and unregisters it on destruction. Both the
 * clock thread and advanceMs() end in tick(), which runs the started streams with mutex_ held.
 * Callbacks therefore must not call anything that takes that lock, such as stop(), opening or
 * closing a stream, or the test controls. The backend must outlive its streams, which hold
 * references to its mutex and start counter.
 */
#include "platform/audio/virtual_backend.h"

#include "platform/audio/pcm_convert.h"
#include "platform/audio/wave_file_reader.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace lyrovia::audio {

// State shared by a stream object and tick(). The atomics are read or written by the stream object
// without the lock; the remaining fields are touched by tick() under mutex_ once the stream is
// registered.
struct VirtualBackend::Stream {
    bool output = true;
    PcmFormat format;
    PullCallback pull;
    PushCallback push;
    std::atomic<bool> started{false};
    std::atomic<bool> lost{false};
    std::atomic<std::uint64_t> frames{0};
    // At 11025 Hz a 10 ms tick is worth 110.25 frames, so the ticks give 110, 110, 110 and then
    // 111 frames and no time is lost.
    double owedFrames = 0;            // fractional frames carried between ticks
    std::size_t record = 0;           // index into records_ (output)
    std::vector<std::uint8_t> input;  // the microphone's sound, in the stream's format
    std::size_t inputPos = 0;
    std::vector<std::uint8_t> scratch;
};

namespace {

VirtualBackend* g_active = nullptr;

// The clock's period while a stream runs: what a sound server's device period is. The clock sleeps
// through it and plays what fell due; with nothing started it does not wake at all.
constexpr auto kClockPeriod = std::chrono::milliseconds(40);

// How much of each output's sound is kept for inspection: its first seconds (since the last clear). A
// headless run that plays for hours keeps no more than that.
constexpr double kKeptSeconds = 20.0;

// For 8000 Hz, mono, 16 bits this is 20 * 8000 * 2 = 320000 bytes. The frame count is made whole
// before the multiplication, so the limit falls on a frame boundary.
std::size_t keptBytes(const PcmFormat& format) {
    return std::size_t(kKeptSeconds * format.sampleRate) * format.bytesPerFrame();
}

// Wakes the clock thread when a stream starts.
void wakeClock(std::atomic<std::uint32_t>& starts) {
    // The count has to change before the notify: a waiter goes back to sleep if it finds the value
    // it started from.
    starts.fetch_add(1);
    starts.notify_all();
}

class VirtualOutputStream final : public OutputStream {
public:
    VirtualOutputStream(std::mutex& mutex, std::atomic<std::uint32_t>& starts,
                        std::unique_ptr<VirtualBackend::Stream> s,
                        std::function<void(VirtualBackend::Stream*)> unregister)
        : mutex_(mutex), starts_(starts), stream_(std::move(s)), unregister_(std::move(unregister)) {}
    // Unregistering takes the backend's lock, so a running tick finishes first and the pointer is
    // out of streams_ before stream_ is freed.
    ~VirtualOutputStream() override { unregister_(stream_.get()); }
    PcmFormat format() const override { return stream_->format; }
    void start() override {
        stream_->started.store(true);
        wakeClock(starts_);
    }
    // Taking the backend's lock waits out a block being played on the clock thread.
    void stop() override {
        stream_->started.store(false);
        std::lock_guard lock(mutex_);
    }
    std::uint64_t framesPlayed() const override { return stream_->frames.load(); }
    bool lost() const override { return stream_->lost.load(); }

private:
    std::mutex& mutex_;
    std::atomic<std::uint32_t>& starts_;
    std::unique_ptr<VirtualBackend::Stream> stream_;
    std::function<void(VirtualBackend::Stream*)> unregister_;
};

class VirtualInputStream final : public InputStream {
public:
    VirtualInputStream(std::mutex& mutex, std::atomic<std::uint32_t>& starts,
                       std::unique_ptr<VirtualBackend::Stream> s,
                       std::function<void(VirtualBackend::Stream*)> unregister)
        : mutex_(mutex), starts_(starts), stream_(std::move(s)), unregister_(std::move(unregister)) {}
    ~VirtualInputStream() override { unregister_(stream_.get()); }
    PcmFormat format() const override { return stream_->format; }
    void start() override {
        stream_->started.store(true);
        wakeClock(starts_);
    }
    void stop() override {
        // The flag is cleared before the lock is taken: a tick already under way is waited out,
        // and a later one skips the stream. Once this returns the callback is not running.
        stream_->started.store(false);
        std::lock_guard lock(mutex_);
    }
    bool lost() const override { return stream_->lost.load(); }

private:
    std::mutex& mutex_;
    std::atomic<std::uint32_t>& starts_;
    std::unique_ptr<VirtualBackend::Stream> stream_;
    std::function<void(VirtualBackend::Stream*)> unregister_;
};

}  // namespace

VirtualBackend::VirtualBackend() {
    if (const char* f = std::getenv("LYROVIA_VIRTUAL_INPUT")) inputFile_ = f;
    g_active = this;
}

// The quit flag is set under the lock and the counter then moved, so the clock thread sees it
// whether it is sleeping out a period or waiting for a start. It must be joined before the members
// it uses go away.
VirtualBackend::~VirtualBackend() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    wakeClock(starts_);
    if (clock_.joinable()) clock_.join();
    if (g_active == this) g_active = nullptr;
}

VirtualBackend* VirtualBackend::active() { return g_active; }

std::vector<DeviceInfo> VirtualBackend::outputDevices() {
    std::lock_guard lock(mutex_);
    std::vector<DeviceInfo> out;
    // The position in the list is the device index that openOutput() and the format filter
    // receive.
    for (std::size_t i = 0; i < outputNames_.size(); ++i)
        out.push_back({outputNames_[i], int(i) == preferredOutput_});
    return out;
}

std::vector<DeviceInfo> VirtualBackend::inputDevices() {
    std::lock_guard lock(mutex_);
    std::vector<DeviceInfo> out;
    for (std::size_t i = 0; i < inputNames_.size(); ++i)
        out.push_back({inputNames_[i], int(i) == preferredInput_});
    return out;
}

bool VirtualBackend::supportsFormat(int device, bool input, const PcmFormat& format) {
    std::lock_guard lock(mutex_);
    return !filter_ || filter_(device, input, format);
}

std::unique_ptr<OutputStream> VirtualBackend::openOutput(int device, const PcmFormat& format,
                                                         PullCallback callback) {
    auto s = std::make_unique<Stream>();
    s->output = true;
    s->format = format;
    s->pull = std::move(callback);
    // Room for 10 ms plus one frame, so a tick that also pays out a carried frame still fits in
    // one callback: 111 frames at 11025 Hz.
    s->scratch.resize(std::size_t(format.sampleRate / 100 + 1) * format.bytesPerFrame());
    std::lock_guard lock(mutex_);
    const std::size_t count = outputNames_.size();
    if (failOutputs_ || count == 0 || device >= int(count)) return nullptr;
    // A negative index means the preferred device. It is resolved before the filter and the record
    // see it, so both get a real index.
    if (device < 0) device = preferredOutput_;
    if (filter_ && !filter_(device, false, format)) return nullptr;
    // The index stays valid for the stream's life because records_ grows but never shrinks;
    // closing a stream just marks its record as not open.
    s->record = records_.size();
    records_.push_back(OutputRecord{device, format, {}, true});
    // Room for all it keeps, taken now: the clock thread then only copies into pages it touches once,
    // never moving what it kept to a larger buffer.
    records_.back().bytes.reserve(keptBytes(format));
    streams_.push_back(s.get());
    ensureClockThread();
    return std::make_unique<VirtualOutputStream>(mutex_, starts_, std::move(s), [this](Stream* st) {
        std::lock_guard l(mutex_);
        streams_.erase(std::remove(streams_.begin(), streams_.end(), st), streams_.end());
        if (st->record < records_.size()) records_[st->record].open = false;
    });
}

std::unique_ptr<InputStream> VirtualBackend::openInput(int device, const PcmFormat& format,
                                                       PushCallback callback) {
    auto s = std::make_unique<Stream>();
    s->output = false;
    s->format = format;
    s->push = std::move(callback);
    std::string file;
    {
        // The lock is let go before the file is read, so running streams are not held up by disk
        // access. The path is copied here; a later setInputFile() affects streams opened after it.
        std::lock_guard lock(mutex_);
        const std::size_t count = inputNames_.size();
        if (failInputs_ || count == 0 || device >= int(count)) return nullptr;
        if (filter_ && !filter_(device < 0 ? preferredInput_ : device, true, format)) return nullptr;
        file = inputFile_;
    }
    // The microphone's sound is read before the stream runs: nothing of it happens on the clock thread.
    WaveFormat fileFormat;
    std::vector<std::uint8_t> data;
    // With no path, or a file that cannot be read as PCM, input stays empty and the stream
    // delivers silence instead of failing to open.
    if (!file.empty() && readWholeWave(file, fileFormat, data)) {
        WaveFormat target = makePcmFormat(format.sampleRate, format.channels, format.bitsPerSample);
        s->input = fileFormat == target ? std::move(data) : convertPcm(fileFormat, target, data);
    }
    s->scratch.resize(std::size_t(format.sampleRate / 100 + 1) * format.bytesPerFrame(),
                      format.bitsPerSample == 8 ? 0x80 : 0);
    std::lock_guard lock(mutex_);
    streams_.push_back(s.get());
    ensureClockThread();
    return std::make_unique<VirtualInputStream>(mutex_, starts_, std::move(s), [this](Stream* st) {
        std::lock_guard l(mutex_);
        streams_.erase(std::remove(streams_.begin(), streams_.end(), st), streams_.end());
    });
}

void VirtualBackend::setDevices(std::vector<std::string> outputs, std::vector<std::string> inputs,
                                int preferredOutput, int preferredInput) {
    std::lock_guard lock(mutex_);
    outputNames_ = std::move(outputs);
    inputNames_ = std::move(inputs);
    preferredOutput_ = preferredOutput;
    preferredInput_ = preferredInput;
}

void VirtualBackend::setFormatFilter(FormatFilter filter) {
    std::lock_guard lock(mutex_);
    filter_ = std::move(filter);
}

void VirtualBackend::setOpenFailure(bool outputs, bool inputs) {
    std::lock_guard lock(mutex_);
    failOutputs_ = outputs;
    failInputs_ = inputs;
}

void VirtualBackend::loseOpenDevices() {
    std::lock_guard lock(mutex_);
    // The flag is never cleared, and streams opened afterwards start with their own flag unset.
    for (Stream* stream : streams_)
        stream->lost.store(true);
}

void VirtualBackend::setInputFile(const std::string& path) {
    std::lock_guard lock(mutex_);
    inputFile_ = path;
}

void VirtualBackend::setManualClock(bool manual) {
    {
        std::lock_guard lock(mutex_);
        manual_ = manual;
    }
    // Needed when real time is switched back on: the thread may be waiting while streams are
    // already started, and no new start would come to wake it.
    wakeClock(starts_);
}

void VirtualBackend::advanceMs(std::uint32_t milliseconds) {
    std::lock_guard lock(mutex_);
    // 25 ms runs as 10, 10 and 5, with the lock held throughout. All streams advance one block
    // before any goes on to the next, so they stay in step.
    for (std::uint32_t done = 0; done < milliseconds; done += 10)
        tick(std::min<std::uint32_t>(10, milliseconds - done) / 1000.0);
}

std::vector<VirtualBackend::OutputRecord> VirtualBackend::outputs() const {
    std::lock_guard lock(mutex_);
    return records_;
}

void VirtualBackend::clearOutputs() {
    std::lock_guard lock(mutex_);
    // The records themselves remain, since open streams refer to them by index.
    for (auto& r : records_)
        r.bytes.clear();
}

// Runs every started stream for `seconds`. Called with mutex_ held.
void VirtualBackend::tick(double seconds) {
    for (Stream* s : streams_) {
        // A lost stream goes on being called, as SDL's are: an output's audio goes nowhere, an input
        // hears silence.
        if (!s->started.load()) continue;
        s->owedFrames += seconds * s->format.sampleRate;
        // The small addition keeps a sum such as 79.9999999999 from rounding down to 79 when 80
        // frames are due.
        const auto frames = std::size_t(std::floor(s->owedFrames + 1e-9));
        if (frames == 0) continue;
        s->owedFrames -= double(frames);
        const std::size_t frameBytes = s->format.bytesPerFrame();
        std::size_t left = frames;
        while (left > 0) {
            // A clock-thread tick can be much longer than the scratch buffer. 100 ms at 8000 Hz is
            // 800 frames against room for 81, so the callback runs ten times, the last for 71
            // frames.
            const std::size_t chunk = std::min(left, s->scratch.size() / frameBytes);
            const std::size_t bytes = chunk * frameBytes;
            if (s->output) {
                s->pull(s->scratch.data(), bytes);
                if (s->record < records_.size() && !s->lost.load()) {
                    auto& rec = records_[s->record].bytes;
                    const std::size_t limit = keptBytes(s->format);
                    // The inner min keeps the unsigned subtraction from wrapping. Once the limit
                    // is reached kept is 0, but the callback is still called and the frames still
                    // counted.
                    const std::size_t kept = std::min(bytes, limit - std::min(limit, rec.size()));
                    rec.insert(rec.end(), s->scratch.begin(), s->scratch.begin() + std::ptrdiff_t(kept));
                }
            } else {
                std::uint8_t* block = s->scratch.data();
                if (s->inputPos < s->input.size() && !s->lost.load()) {
                    const std::size_t n = std::min(bytes, s->input.size() - s->inputPos);
                    std::memcpy(block, s->input.data() + s->inputPos, n);
                    // Where the file ends inside a block, the rest is silence: 0x80 for unsigned
                    // 8-bit samples, 0 for signed 16-bit ones.
                    std::memset(block + n, s->format.bitsPerSample == 8 ? 0x80 : 0, bytes - n);
                    s->inputPos += n;
                } else {
                    std::memset(block, s->format.bitsPerSample == 8 ? 0x80 : 0, bytes);
                }
                s->push(block, bytes);
            }
            s->frames.fetch_add(chunk);
            left -= chunk;
        }
    }
}

void VirtualBackend::ensureClockThread() {
    // Started at the first successful open and kept for the backend's life. The callers hold
    // mutex_, so two opens cannot both start it.
    if (!clock_.joinable()) clock_ = std::thread([this] { clockThread(); });
}

void VirtualBackend::clockThread() {
    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    for (;;) {
        // Read before the streams are examined. If one starts between that look and the wait
        // below, the counter already differs and the wait returns at once, so the start is not
        // missed.
        const std::uint32_t starts = starts_.load();
        bool running = false;
        {
            std::lock_guard lock(mutex_);
            if (quit_) return;
            if (!manual_)
                running = std::any_of(streams_.begin(), streams_.end(),
                                      [](const Stream* s) { return s->started.load(); });
        }
        if (!running) {
            // Nothing plays in real time: sleep until a stream starts or the clock is handed back.
            starts_.wait(starts);
            // Time spent asleep must not count as playing time for the stream that has just
            // started.
            last = clock::now();
            continue;
        }
        std::this_thread::sleep_for(kClockPeriod);
        std::lock_guard lock(mutex_);
        if (quit_) return;
        const auto now = clock::now();
        const double elapsed = std::chrono::duration<double>(now - last).count();
        last = now;
        // After a stall of 500 ms, 100 ms is played and the rest dropped, as last has already
        // moved on; this avoids a long burst of callbacks. manual_ is looked at again because it
        // may have changed during the sleep.
        if (!manual_) tick(std::min(elapsed, 0.1));
    }
}

std::unique_ptr<Backend> createVirtualBackend() { return std::make_unique<VirtualBackend>(); }

}  // namespace lyrovia::audio
