/*
 * Encodes 16-bit samples to MP3 through the table of stream entries and passes the bytes to an
 * Mp3Output. A stream is opened by start, fed by encode and ended by finish, which share one
 * handle and one output buffer of the size the library asks for. The position noted in start lets
 * finish go back and write the tag frame once the stream is complete.
 */
#include "platform/codec/lame_stream_encoder.h"

#include "platform/codec/mp3_results.h"

#include <cstring>
#include <new>

namespace lyrovia::codec {

BE_CONFIG makeLameConfig(const WaveFormat& format, int kbps) {
    BE_CONFIG c;
    // Flags not set below read as off because of this. That includes variable bit rate, so
    // dwMaxBitrate and nVBRQuality have no effect on the stream.
    std::memset(&c, 0, sizeof c);
    c.dwConfig = BE_CONFIG_LAME;
    auto& h = c.format.LHV1;
    h.dwStructVersion = BE_LHV1_VERSION;
    h.dwStructSize = BE_CONFIG_SIZE;
    h.dwSampleRate = format.samplesPerSec;
    h.dwReSampleRate = 0;
    h.nMode = format.channels == 1 ? BE_MP3_MODE_MONO : BE_MP3_MODE_STEREO;
    h.dwBitrate = std::uint32_t(kbps);
    h.dwMaxBitrate = std::uint32_t(kbps);
    h.nPreset = LQP_HIGH_QUALITY;
    h.dwMpegVersion = MPEG1;
    h.bPrivate = -1;
    h.bCRC = -1;
    h.nVBRQuality = 4;
    return c;
}

bool lameStreamOpens(const WaveFormat& format, int kbps) {
    const LameStreamEntries* lame = lameStreamEntries();
    if (!lame) return false;
    const BE_CONFIG config = makeLameConfig(format, kbps);
    std::uint32_t samples = 0, bufferSize = 0;
    HBE_STREAM stream = nullptr;
    if (lame->initStream(&config, &samples, &bufferSize, &stream) != BE_ERR_SUCCESSFUL) return false;
    lame->closeStream(stream);
    return true;
}

LameStreamEncoder::~LameStreamEncoder() {
    if (stream_) lame_->closeStream(stream_);
}

int LameStreamEncoder::start(const WaveFormat& format, int kbps, Mp3Output& out) {
    lame_ = lameStreamEntries();
    if (!lame_) return kEncoderMissing;
    const BE_CONFIG config = makeLameConfig(format, kbps);
    std::uint32_t bufferSize = 0;
    if (lame_->initStream(&config, &samples_, &bufferSize, &stream_) != BE_ERR_SUCCESSFUL) {
        stream_ = nullptr;
        return kEncoderInitFailed;
    }
    try {
        // With 1152 samples per channel in an MPEG-1 frame, the library asks for 4608 * 5 / 4 +
        // 7200 = 12960 bytes. If the allocation fails, the open stream stays in stream_ and the
        // destructor closes it.
        buffer_.resize(bufferSize);
    } catch (const std::bad_alloc&) {
        return kOutOfMemory;
    }
    out_ = &out;
    firstFrame_ = out.tell();
    return kMp3Ok;
}

int LameStreamEncoder::encode(const std::int16_t* samples, std::size_t count) {
    std::uint32_t written = 0;
    if (lame_->encodeChunk(stream_, std::uint32_t(count), samples, buffer_.data(), &written) !=
        BE_ERR_SUCCESSFUL)
        return kEncodeFailed;
    // No bytes is a normal result: the encoder can hold samples back until a later call or the
    // flush.
    return written ? out_->write(buffer_.data(), written) : kMp3Ok;
}

// The flush has to come first, since the library refuses to give the tag frame before it. The
// flushed bytes still go at the current end of the output; only the tag goes back to firstFrame_.
int LameStreamEncoder::finish() {
    std::uint32_t written = 0;
    if (lame_->deinitStream(stream_, buffer_.data(), &written) != BE_ERR_SUCCESSFUL) return kEncodeFailed;
    if (const int code = written ? out_->write(buffer_.data(), written) : kMp3Ok) return code;
    // The tag frame goes over the placeholder frame the stream began with.
    if (lame_->infoTag(stream_, buffer_.data(), std::uint32_t(buffer_.size()), &written) != BE_ERR_SUCCESSFUL)
        return kEncodeFailed;
    return written ? out_->writeAt(firstFrame_, buffer_.data(), written) : kMp3Ok;
}

}  // namespace lyrovia::codec
