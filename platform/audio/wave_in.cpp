/*
 * Records PCM into the caller's buffers. addBuffer() passes prepared headers through a ring to the
 * audio thread, where push() fills them one after another and gives each full one to the notifier.
 * current_ is the header taken off the ring but not yet full; queued_ counts it along with those
 * still in the ring. stop() and reset() halt the stream before they touch current_ or the ring's
 * reading end, which otherwise belong to push(). open() leaves the stream unstarted, so recording
 * waits for start().
 */
#include "platform/audio/wave_in.h"

#include "platform/audio/wave_out.h"

#include <algorithm>
#include <cstring>

namespace lyrovia::audio {

MmResult WaveIn::query(int device, const WaveFormat& format) {
    if (device != WAVE_MAPPER) {
        if (device < 0 || std::size_t(device) >= backend().inputDevices().size())
            return MmResult::BadDeviceId;
    }
    if (!isPlayablePcm(format)) return MmResult::BadFormat;
    if (!backend().supportsFormat(device, true, toPcmFormat(format))) return MmResult::BadFormat;
    return MmResult::NoError;
}

MmResult WaveIn::open(std::unique_ptr<WaveIn>& out, int device, const WaveFormat& format,
                      messages::Handle callback) {
    if (MmResult r = query(device, format); r != MmResult::NoError) return r;
    std::unique_ptr<WaveIn> w(new WaveIn);
    w->id_ = nextWaveDeviceId();
    w->format_ = format;
    w->callback_ = callback;
    // The callback may keep this raw pointer: moving the unique_ptr into out later does not move
    // the object itself.
    WaveIn* self = w.get();
    w->stream_ = backend().openInput(device, toPcmFormat(format),
                                     [self](const std::uint8_t* i, std::size_t n) { self->push(i, n); });
    if (!w->stream_) return MmResult::Error;
    w->notifier_ = std::make_unique<DeviceNotifier>(callback, MM_WIM_DATA, w->id_);
    messages::postMessage(callback, MM_WIM_OPEN, w->id_, 0);
    out = std::move(w);
    return MmResult::NoError;
}

WaveIn::~WaveIn() {
    // Stop first, because push() uses the stream, the ring and the notifier. Leaving this to
    // member destruction would destroy queue_, declared after stream_, while the stream still
    // existed.
    if (stream_) stream_->stop();
    stream_.reset();
    notifier_.reset();
}

void WaveIn::push(const std::uint8_t* in, std::size_t bytes) {
    if (stream_->lost()) {
        // What comes now is not the microphone (the backend may feed silence): keep nothing of it, and
        // hand back what was captured before the loss.
        returnQueued();
        return;
    }
    std::size_t pos = 0;
    while (pos < bytes) {
        // A partly filled header stays in current_ between calls. With 1000-byte buffers and
        // 640-byte blocks, the second block puts 360 bytes into the first buffer and 280 into the
        // next.
        if (!current_ && !queue_.pop(current_)) break;
        WaveHeader* h = current_;
        const std::size_t n = std::min<std::size_t>(bytes - pos, h->bufferLength - h->bytesRecorded);
        std::memcpy(h->data + h->bytesRecorded, in + pos, n);
        h->bytesRecorded += std::uint32_t(n);
        pos += n;
        captured_.fetch_add(n, std::memory_order_release);
        if (h->bytesRecorded >= h->bufferLength) {
            current_ = nullptr;
            queued_.fetch_sub(1, std::memory_order_release);
            notifier_->finished(h);
        }
    }
    if (pos < bytes) lost_.fetch_add(bytes - pos, std::memory_order_release);
}

MmResult WaveIn::prepare(WaveHeader* h) {
    if (!h || (!h->data && h->bufferLength)) return MmResult::InvalidParam;
    h->flags.fetch_or(WHDR_PREPARED);
    return MmResult::NoError;
}

MmResult WaveIn::unprepare(WaveHeader* h) {
    if (!h) return MmResult::InvalidParam;
    if (h->flags.load() & WHDR_INQUEUE) return MmResult::StillPlaying;
    h->flags.fetch_and(~std::uint32_t(WHDR_PREPARED));
    return MmResult::NoError;
}

MmResult WaveIn::addBuffer(WaveHeader* h) {
    if (closed_) return MmResult::InvalidHandle;
    if (!h) return MmResult::InvalidParam;
    const std::uint32_t f = h->flags.load();
    if (!(f & WHDR_PREPARED)) return MmResult::Unprepared;
    if (f & WHDR_INQUEUE) return MmResult::StillPlaying;
    if (h->bufferLength == 0) return MmResult::InvalidParam;  // would come back at once, forever
    if (lost()) return MmResult::NoDriver;
    // The count includes the header being filled, so the ring never holds more than
    // kMaxQueuedBuffers.
    if (queued_.load() >= kMaxQueuedBuffers) return MmResult::NoMem;
    h->bytesRecorded = 0;
    // Flags and count are set before the push: after it the audio thread may fill and finish the
    // header at once, and its decrement must find the buffer already counted.
    h->flags.store((f & ~std::uint32_t(WHDR_DONE)) | WHDR_INQUEUE);
    queued_.fetch_add(1);
    queue_.push(h);
    return MmResult::NoError;
}

MmResult WaveIn::start() {
    if (closed_) return MmResult::InvalidHandle;
    stream_->start();
    return MmResult::NoError;
}

void WaveIn::returnCurrent() {
    if (!current_) return;
    WaveHeader* h = current_;
    current_ = nullptr;
    queued_.fetch_sub(1);
    notifier_->finished(h);
}

void WaveIn::returnQueued() {
    returnCurrent();
    WaveHeader* h = nullptr;
    while (queue_.pop(h)) {
        queued_.fetch_sub(1, std::memory_order_release);
        notifier_->finished(h);
    }
}

MmResult WaveIn::stop() {
    if (closed_) return MmResult::InvalidHandle;
    // Headers still in the ring stay queued, and a later start() goes on with them.
    stream_->stop();
    returnCurrent();
    return MmResult::NoError;
}

MmResult WaveIn::reset() {
    if (closed_) return MmResult::InvalidHandle;
    // With the stream stopped the audio thread is out of push(), so this thread may act as both ends.
    stream_->stop();
    returnQueued();
    captured_.store(0);
    return MmResult::NoError;
}

MmResult WaveIn::close() {
    if (closed_) return MmResult::InvalidHandle;
    if (queued_.load() != 0) return MmResult::StillPlaying;
    // stream_ is null after this, and closed_ keeps the other calls from using it.
    closed_ = true;
    stream_->stop();
    stream_.reset();
    notifier_.reset();
    messages::postMessage(callback_, MM_WIM_CLOSE, id_, 0);
    return MmResult::NoError;
}

}  // namespace lyrovia::audio
