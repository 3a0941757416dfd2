/*
 * Plays the caller's buffers in queue order. write() passes prepared headers through a ring to the
 * audio thread, where pull() copies them with the current gain into the blocks the backend asks
 * for and gives each used-up header to the notifier. current_ is the header being played, and
 * queued_ counts it plus those in the ring. The control thread takes over the reading end only in
 * reset(), after stopping the stream. Unlike recording, playback runs from open() on and yields
 * silence until something is written.
 */
#include "platform/audio/wave_out.h"

#include "platform/audio/sample_gain.h"
#include "platform/levels/software_levels.h"

#include <algorithm>
#include <cstring>

namespace lyrovia::audio {

// WaveIn::open() draws from the same counter, so an input and an output device do not share an id.
// Counting starts at 1.
std::uintptr_t nextWaveDeviceId() {
    static std::atomic<std::uintptr_t> next{1};
    return next.fetch_add(1);
}

namespace {
bool deviceExists(int device, bool input) {
    if (device == WAVE_MAPPER) return true;
    if (device < 0) return false;
    auto list = input ? backend().inputDevices() : backend().outputDevices();
    return std::size_t(device) < list.size();
}
}  // namespace

MmResult WaveOut::query(int device, const WaveFormat& format) {
    if (!deviceExists(device, false)) return MmResult::BadDeviceId;
    if (!isPlayablePcm(format)) return MmResult::BadFormat;
    if (!backend().supportsFormat(device, false, toPcmFormat(format))) return MmResult::BadFormat;
    return MmResult::NoError;
}

MmResult WaveOut::open(std::unique_ptr<WaveOut>& out, int device, const WaveFormat& format,
                       messages::Handle callback) {
    if (MmResult r = query(device, format); r != MmResult::NoError) return r;
    std::unique_ptr<WaveOut> w(new WaveOut);
    w->id_ = nextWaveDeviceId();
    w->format_ = format;
    w->callback_ = callback;
    WaveOut* self = w.get();
    w->stream_ = backend().openOutput(device, toPcmFormat(format),
                                      [self](std::uint8_t* o, std::size_t n) { self->pull(o, n); });
    if (!w->stream_) return MmResult::Error;
    w->notifier_ = std::make_unique<DeviceNotifier>(callback, MM_WOM_DONE, w->id_);
    // The notifier must exist before the stream starts, since pull() reports to it. No buffer can
    // finish before MM_WOM_OPEN is posted, because the caller gets the device only after that.
    w->stream_->start();
    messages::postMessage(callback, MM_WOM_OPEN, w->id_, 0);
    out = std::move(w);
    return MmResult::NoError;
}

WaveOut::~WaveOut() {
    if (stream_) stream_->stop();
    stream_.reset();
    notifier_.reset();
}

void WaveOut::pull(std::uint8_t* out, std::size_t bytes) {
    if (stream_->lost()) {
        // Nothing played now is heard: hand every buffer back rather than play it into nothing.
        returnQueued();
        // 8-bit PCM is unsigned with its midpoint at 0x80; 16-bit PCM is signed, so its silence is
        // 0.
        std::memset(out, format_.bitsPerSample == 8 ? 0x80 : 0, bytes);
        return;
    }
    const float gain = levels::effectiveGain(levels::SoftwareLine::WaveOut);
    std::size_t pos = 0;
    while (pos < bytes) {
        if (!current_ && !queue_.pop(current_)) break;
        WaveHeader* h = current_;
        // A block may span buffers and a buffer may span blocks: a 4096-byte block takes 3000
        // bytes from a 3000-byte buffer and 1096 from the next.
        const std::size_t n = std::min<std::size_t>(bytes - pos, h->bufferLength - h->deviceOffset);
        copyWithGain(out + pos, h->data + h->deviceOffset, n, format_.bitsPerSample, gain);
        h->deviceOffset += std::uint32_t(n);
        pos += n;
        handed_.fetch_add(n, std::memory_order_release);
        // A header of length 0 also ends here, finished without a byte copied.
        if (h->deviceOffset >= h->bufferLength) {
            current_ = nullptr;
            // The count drops before the header is reported, so a caller that closes on the last
            // done message is not refused with StillPlaying.
            queued_.fetch_sub(1, std::memory_order_release);
            notifier_->finished(h);
        }
    }
    // This filler is not added to handed_, so the position stands still while the queue is empty.
    if (pos < bytes) std::memset(out + pos, format_.bitsPerSample == 8 ? 0x80 : 0, bytes - pos);
}

void WaveOut::returnQueued() {
    // The header being played left the ring first, so it goes back first to keep the queue order.
    if (current_) {
        WaveHeader* h = current_;
        current_ = nullptr;
        queued_.fetch_sub(1, std::memory_order_release);
        notifier_->finished(h);
    }
    WaveHeader* h = nullptr;
    while (queue_.pop(h)) {
        queued_.fetch_sub(1, std::memory_order_release);
        notifier_->finished(h);
    }
}

MmResult WaveOut::prepare(WaveHeader* h) {
    if (!h || (!h->data && h->bufferLength)) return MmResult::InvalidParam;
    h->flags.fetch_or(WHDR_PREPARED);
    return MmResult::NoError;
}

MmResult WaveOut::unprepare(WaveHeader* h) {
    if (!h) return MmResult::InvalidParam;
    if (h->flags.load() & WHDR_INQUEUE) return MmResult::StillPlaying;
    h->flags.fetch_and(~std::uint32_t(WHDR_PREPARED));
    return MmResult::NoError;
}

MmResult WaveOut::write(WaveHeader* h) {
    if (closed_) return MmResult::InvalidHandle;
    if (!h) return MmResult::InvalidParam;
    const std::uint32_t f = h->flags.load();
    if (!(f & WHDR_PREPARED)) return MmResult::Unprepared;
    if (f & WHDR_INQUEUE) return MmResult::StillPlaying;
    if (lost()) return MmResult::NoDriver;
    if (queued_.load() >= kMaxQueuedBuffers) return MmResult::NoMem;
    h->deviceOffset = 0;
    // The header must be complete and counted before the push, after which the audio thread may
    // play and finish it at once.
    h->flags.store((f & ~std::uint32_t(WHDR_DONE)) | WHDR_INQUEUE);
    queued_.fetch_add(1);
    queue_.push(h);
    return MmResult::NoError;
}

MmResult WaveOut::pause() {
    if (closed_) return MmResult::InvalidHandle;
    stream_->stop();
    paused_ = true;
    return MmResult::NoError;
}

MmResult WaveOut::restart() {
    if (closed_) return MmResult::InvalidHandle;
    stream_->start();
    paused_ = false;
    return MmResult::NoError;
}

MmResult WaveOut::reset() {
    if (closed_) return MmResult::InvalidHandle;
    // With the stream stopped the audio thread is out of pull(), so this thread may act as both ends.
    stream_->stop();
    returnQueued();
    handed_.store(0);
    paused_ = false;
    // The stream runs again even if the device was paused before, so the next write() is heard
    // without restart().
    stream_->start();
    return MmResult::NoError;
}

MmResult WaveOut::close() {
    if (closed_) return MmResult::InvalidHandle;
    if (queued_.load() != 0) return MmResult::StillPlaying;
    closed_ = true;
    stream_->stop();
    stream_.reset();
    notifier_.reset();  // posts the last MM_WOM_DONE messages first
    messages::postMessage(callback_, MM_WOM_CLOSE, id_, 0);
    return MmResult::NoError;
}

std::uint32_t WaveOut::positionMs() const {
    if (format_.avgBytesPerSec == 0) return 0;
    // Multiplying first, in 64 bits, keeps the fraction: 88200 bytes at 176400 bytes per second
    // give 500 ms. The 32-bit result wraps after about 49.7 days.
    return std::uint32_t(positionBytes() * 1000 / format_.avgBytesPerSec);
}

}  // namespace lyrovia::audio
