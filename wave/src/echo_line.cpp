/*
 * Adds a single-repeat echo to PCM buffers in place, working from a ring of earlier dry samples.
 * create sizes the ring for one stream, ringLength turns a delay into the part of the ring in use,
 * and apply runs both cursors round that part. The cursors and the ring live on between calls, so
 * the buffers of a stream must pass through the same line in playing order.
 */
#include "wave/src/echo_line.h"

#include "platform/core/little_endian.h"

#include <algorithm>
#include <new>

namespace zelwave {

std::unique_ptr<EchoLine> EchoLine::create(std::uint32_t sampleRate, std::uint16_t channels) {
    std::unique_ptr<EchoLine> line(new (std::nothrow) EchoLine);
    if (!line || channels == 0) return nullptr;
    try {
        line->ring_.assign(std::size_t(sampleRate) * channels / 2, 0);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    line->sampleRate_ = sampleRate;
    line->channels_ = channels;
    // Reading starts one frame ahead of writing, so a value comes back about one frame sooner than
    // the used length.
    line->read_ = channels;
    line->write_ = 0;
    return line;
}

std::size_t EchoLine::ringLength(std::uint32_t delayMs) const {
    const std::uint32_t delay = std::min(delayMs, kMaxEchoDelayMs);
    const std::uint64_t length = std::uint64_t(channels_) * delay * sampleRate_ / 1000;
    // The ring holds half a second; a longer delay is cut to what it holds, so no index leaves it.
    const std::uint64_t room = ring_.size() > 2u * channels_ ? ring_.size() - channels_ : 0;
    // One frame stays spare because the length need not be a whole number of frames: 11 ms of
    // 22050 Hz stereo gives 485, so a frame can start at 484 and reach index 485.
    return std::size_t(std::min(length, room));
}

void EchoLine::apply(std::uint8_t* data, std::size_t bytes, std::uint32_t delayMs, unsigned bits) {
    if (bits != 8 && bits != 16) return;
    const double factor = 70 * 0.01;
    const std::size_t length = ringLength(delayMs);
    if (length == 0) return;
    if (read_ >= length) read_ = 0;  // the delay may have shrunk since the last buffer
    if (write_ >= length) write_ = 0;
    const std::size_t sampleBytes = bits / 8;
    const std::size_t frameBytes = sampleBytes * channels_;
    const unsigned used = std::min<unsigned>(channels_, 2);
    for (std::size_t f = 0; f + frameBytes <= bytes; f += frameBytes) {
        for (unsigned c = 0; c < used; ++c) {
            std::uint8_t* p = data + f + c * sampleBytes;
            const int x = bits == 8 ? int(p[0]) - 128 : int(lyrovia::readSample16(p));
            const std::int32_t d = ring_[read_ + c];
            ring_[write_ + c] = x;
            const int y = int(factor * d + x);  // truncation toward zero
            if (bits == 16) {
                lyrovia::writeSample16(p, std::int16_t(std::clamp(y, -32767, 32767)));
            } else {
                p[0] = std::uint8_t(std::clamp(y, -127, 127) + 128);
            }
        }
        read_ += channels_;
        write_ += channels_;
        if (read_ >= length) read_ = 0;
        if (write_ >= length) write_ = 0;
    }
}

}  // namespace zelwave
