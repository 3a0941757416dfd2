/*
 * Encodes 16-bit samples to a constant-rate MP3 by driving libsndfile, whose file access is routed
 * through five callbacks into an Mp3Output. The calls go start, encode for each chunk, then
 * finish; encode and finish use the open file unchecked, so they need a start that gave kMp3Ok.
 * When libsndfile reports a failure, the result kept by the output is preferred, since it tells a
 * full disk from an encoder error.
 */
#include "sndfile_encoder.h"

#include "platform/codec/mp3_results.h"

#include <algorithm>
#include <array>

namespace lyrovia::codec {
namespace {

sf_count_t lengthOf(void* user) { return static_cast<Mp3Output*>(user)->length(); }
sf_count_t seekIn(sf_count_t offset, int whence, void* user) {
    return static_cast<Mp3Output*>(user)->seek(offset, whence);
}
sf_count_t readFrom(void* data, sf_count_t count, void* user) {
    return static_cast<Mp3Output*>(user)->read(data, std::size_t(count));
}
sf_count_t writeTo(const void* data, sf_count_t count, void* user) {
    // libsndfile sees a failure as a short count of 0; the reason stays in the output's result().
    return static_cast<Mp3Output*>(user)->write(data, std::size_t(count)) == 0 ? count : 0;
}
sf_count_t tellOf(void* user) { return static_cast<Mp3Output*>(user)->tell(); }

SF_VIRTUAL_IO g_io = {lengthOf, seekIn, readFrom, writeTo, tellOf};

constexpr std::array<int, 14> kMpeg1Rates = {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
constexpr std::array<int, 14> kMpeg2Rates = {8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};

// libsndfile's bit-rate knob is a compression level from 0 (its highest rate) to 1 (its lowest), mapped
// linearly and cut to whole kbit/s: aim half a kbit/s above the wanted rate so the cut lands on it.
double compressionFor(std::uint32_t sampleRate, int kbps) {
    // For 128 kbit/s at 44100 Hz the level is (320 - 128.5) / 288 = 0.665, which maps back to
    // 128.5 and is cut to 128. For 320 the value falls just below 0, hence the clamp.
    const double top = sampleRate >= 32000 ? 320 : sampleRate >= 16000 ? 160 : 64;
    const double bottom = sampleRate >= 32000 ? 32 : 8;
    return std::clamp((top - (kbps + 0.5)) / (top - bottom), 0.0, 1.0);
}

}  // namespace

bool sndfileWritesMp3() {
    int count = 0;
    sf_command(nullptr, SFC_GET_FORMAT_MAJOR_COUNT, &count, sizeof count);
    for (int i = 0; i < count; ++i) {
        SF_FORMAT_INFO info{};
        // The field goes in as a list index and comes back as the format code.
        info.format = i;
        if (sf_command(nullptr, SFC_GET_FORMAT_MAJOR, &info, sizeof info) == 0 &&
            info.format == SF_FORMAT_MPEG) {
            SF_INFO probe{};
            probe.samplerate = 44100;
            probe.channels = 2;
            probe.format = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
            return sf_format_check(&probe) != 0;
        }
    }
    return false;
}

bool sndfileTakesSampleRate(std::uint32_t r) {
    return r == 8000 || r == 11025 || r == 12000 || r == 16000 || r == 22050 || r == 24000 || r == 32000 ||
           r == 44100 || r == 48000;
}

bool sndfileTakesBitRate(std::uint32_t sampleRate, int kbps) {
    if (!sndfileTakesSampleRate(sampleRate)) return false;
    if (sampleRate >= 32000) return std::ranges::find(kMpeg1Rates, kbps) != kMpeg1Rates.end();
    if (sampleRate < 16000 && kbps > 64) return false;  // libsndfile's range for the lowest rates
    return std::ranges::find(kMpeg2Rates, kbps) != kMpeg2Rates.end();
}

// Closes a file left open by a start that failed late or a conversion that ended before finish.
// Closing may still write, so the Mp3Output must outlive the encoder.
SndfileEncoder::~SndfileEncoder() {
    if (file_) sf_close(file_);
}

int SndfileEncoder::start(const WaveFormat& format, int kbps, Mp3Output& out) {
    if (!sndfileTakesBitRate(format.samplesPerSec, kbps) || format.channels < 1 || format.channels > 2)
        return kEncoderInitFailed;
    SF_INFO info{};
    info.samplerate = int(format.samplesPerSec);
    info.channels = format.channels;
    info.format = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    out_ = &out;
    file_ = sf_open_virtual(&g_io, SFM_WRITE, &info, &out);
    if (!file_) return out.result() ? out.result() : kEncoderInitFailed;
    int mode = SF_BITRATE_MODE_CONSTANT;
    double compression = compressionFor(format.samplesPerSec, kbps);
    // The level first: setting the mode re-reads it, and fails while none is set.
    if (sf_command(file_, SFC_SET_COMPRESSION_LEVEL, &compression, sizeof compression) != SF_TRUE ||
        sf_command(file_, SFC_SET_BITRATE_MODE, &mode, sizeof mode) != SF_TRUE)
        return kEncoderInitFailed;
    // One MPEG-1 frame of all channels: 2304 samples for stereo.
    samples_ = std::size_t(1152) * format.channels;
    return kMp3Ok;
}

int SndfileEncoder::encode(const std::int16_t* samples, std::size_t count) {
    // libsndfile 1.2's 16-bit stereo path garbles the sound: hand it 32-bit samples. It counts items:
    // samples of all channels.
    if (wide_.size() < count) wide_.resize(count);
    for (std::size_t i = 0; i < count; ++i)
        wide_[i] = std::int32_t(samples[i]) * 65536;
    const auto items = sf_count_t(count);
    if (sf_write_int(file_, wide_.data(), items) != items)
        return out_->result() ? out_->result() : kEncodeFailed;
    return kMp3Ok;
}

int SndfileEncoder::finish() {
    // Closing flushes the last frames, so the output's result is read after it. The pointer is
    // cleared so that the destructor does not close the file twice.
    const int closed = sf_close(file_);
    file_ = nullptr;
    if (out_->result()) return out_->result();
    return closed == 0 ? kMp3Ok : kEncodeFailed;
}

}  // namespace lyrovia::codec
