/*
 * Converts PCM between sample rates, channel counts and sample sizes, in memory or from one wave
 * file to another. PcmConverter::process decodes to floats, maps channels, resamples if the rates
 * differ and encodes the result; convertPcm feeds it everything in one call.
 * PcmConversionJob::start launches a worker whose run() passes the source through a converter
 * block by block. The worker reports through percent_ and state_ and looks at cancel_ between
 * blocks.
 */
#include "platform/audio/pcm_convert.h"

#include "platform/audio/wave_file_reader.h"
#include "platform/core/little_endian.h"
#include "platform/riff/riff_file.h"

#include <samplerate.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unistd.h>

namespace lyrovia::audio {

namespace {

// Scales to the range from -1 to just below 1. Eight-bit samples are unsigned around 128, so 0
// gives -1, 128 gives 0 and 255 gives about 0.992.
float decodeSample(const std::uint8_t* p, unsigned bits) {
    if (bits == 8) return (int(p[0]) - 128) / 128.0f;
    return readSample16(p) / 32768.0f;
}

void encodeSample(float v, std::uint8_t* p, unsigned bits) {
    if (bits == 8) {
        // The clamp catches full scale and resampler overshoot: 1.0 becomes 128, is cut to 127 and
        // stored as 255, where a plain cast of 256 would wrap to 0.
        const long s = std::clamp(std::lround(v * 128.0f), -128L, 127L);
        p[0] = std::uint8_t(s + 128);
        return;
    }
    const long s = std::clamp(std::lround(v * 32768.0f), -32768L, 32767L);
    writeSample16(p, std::int16_t(s));
}

// Channel c of the target from one source frame: same channel when it exists, a mono source spread to
// every channel, everything folded into one for a mono target.
float mapChannel(const float* frame, unsigned fromChannels, unsigned toChannels, unsigned c) {
    if (toChannels == 1 && fromChannels > 1) {
        float sum = 0;
        for (unsigned i = 0; i < fromChannels; ++i)
            sum += frame[i];
        // Averaging instead of summing keeps the mix in range: two channels at 0.8 give 0.8, not
        // 1.6.
        return sum / float(fromChannels);
    }
    // Channels beyond the source's wrap round: from mono to stereo, channel 1 reads 1 % 1 = 0.
    return frame[c < fromChannels ? c : c % fromChannels];
}

}  // namespace

PcmConverter::PcmConverter(const WaveFormat& from, const WaveFormat& to) : from_(from), to_(to) {
    if (!isPlayablePcm(from) || !isPlayablePcm(to)) return;
    if (from.samplesPerSec != to.samplesPerSec) {
        int error = 0;
        // The resampler gets the target's channel count because channels are mapped before
        // resampling.
        src_ = src_new(SRC_SINC_MEDIUM_QUALITY, to.channels, &error);
        if (!src_) return;
    }
    ok_ = true;
}

PcmConverter::~PcmConverter() {
    if (src_) src_delete(static_cast<SRC_STATE*>(src_));
}

bool PcmConverter::process(const std::uint8_t* in, std::size_t bytes, bool last,
                           std::vector<std::uint8_t>& out) {
    if (!ok_) return false;
    // Blocks may end inside a frame. With 4-byte frames, 10 bytes give 2 frames and leave 2 bytes
    // in pending_ for the next call; a partial frame at the very end yields no output.
    pending_.insert(pending_.end(), in, in + bytes);
    const unsigned fromBytes = from_.bitsPerSample / 8, toBytes = to_.bitsPerSample / 8;
    const std::size_t frames = pending_.size() / from_.blockAlign;

    // Decode and map channels into floats of the target channel count.
    inFloat_.resize(frames * to_.channels);
    std::vector<float> frame(from_.channels);
    for (std::size_t f = 0; f < frames; ++f) {
        const std::uint8_t* p = pending_.data() + f * from_.blockAlign;
        for (unsigned c = 0; c < from_.channels; ++c)
            frame[c] = decodeSample(p + c * fromBytes, from_.bitsPerSample);
        for (unsigned c = 0; c < to_.channels; ++c)
            inFloat_[f * to_.channels + c] = mapChannel(frame.data(), from_.channels, to_.channels, c);
    }
    pending_.erase(pending_.begin(), pending_.begin() + std::ptrdiff_t(frames * from_.blockAlign));

    const float* result = inFloat_.data();
    std::size_t outFrames = frames;
    if (src_) {
        const double ratio = double(to_.samplesPerSec) / double(from_.samplesPerSec);
        outFloat_.clear();
        std::size_t consumed = 0;
        std::vector<float> block(4096 * to_.channels);
        for (;;) {
            SRC_DATA d{};
            d.data_in = inFloat_.data() + consumed * to_.channels;
            d.input_frames = long(frames - consumed);
            d.data_out = block.data();
            d.output_frames = 4096;
            d.src_ratio = ratio;
            d.end_of_input = last ? 1 : 0;
            if (src_process(static_cast<SRC_STATE*>(src_), &d) != 0) return false;
            consumed += std::size_t(d.input_frames_used);
            outFloat_.insert(outFloat_.end(), block.begin(),
                             block.begin() + d.output_frames_gen * to_.channels);
            // Before the last block, using up the input is enough. On the last one the loop goes
            // on until a round yields nothing, or the tail held in the resampler would be cut off.
            if (consumed >= frames && (d.output_frames_gen == 0 || !last)) break;
        }
        result = outFloat_.data();
        outFrames = outFloat_.size() / to_.channels;
    }

    const std::size_t base = out.size();
    out.resize(base + outFrames * to_.blockAlign);
    for (std::size_t i = 0; i < outFrames * to_.channels; ++i)
        encodeSample(result[i], out.data() + base + i * toBytes, to_.bitsPerSample);
    return true;
}

std::vector<std::uint8_t> convertPcm(const WaveFormat& from, const WaveFormat& to,
                                     const std::vector<std::uint8_t>& data) {
    PcmConverter converter(from, to);
    std::vector<std::uint8_t> out;
    // An empty result can mean failure as well as empty input.
    if (!converter.process(data.data(), data.size(), true, out)) out.clear();
    return out;
}

std::shared_ptr<PcmConversionJob>
PcmConversionJob::start(const std::string& source, const std::string& target, const WaveFormat& format) {
    WaveFormat f = format;
    f.extraSize = 0;
    // The byte rate has to agree with the other fields: 44100 frames of 4 bytes need 176400.
    if (!isPlayablePcm(f) || f.avgBytesPerSec != f.samplesPerSec * f.blockAlign) return nullptr;
    std::shared_ptr<PcmConversionJob> job(new PcmConversionJob);
    job->source_ = source;
    job->target_ = target;
    job->format_ = f;
    try {
        // The lambda's own reference keeps the job alive while it runs, even when the caller has
        // dropped its pointer.
        job->worker_ = std::thread([job] { job->run(); });
    } catch (...) {
        return nullptr;
    }
    return job;
}

PcmConversionJob::~PcmConversionJob() {
    if (worker_.joinable()) {
        // The worker may drop the last reference itself, and a thread can't join itself, so it
        // detaches.
        if (worker_.get_id() == std::this_thread::get_id())
            worker_.detach();
        else
            worker_.join();
    }
}

void PcmConversionJob::wait() {
    if (worker_.joinable() && worker_.get_id() != std::this_thread::get_id()) worker_.join();
}

void PcmConversionJob::run() {
    auto finish = [this](State s) {
        // The unlink comes before the state is published, so the partial file is dealt with by the
        // time a reader sees Failed or Cancelled.
        if (s != State::Done) ::unlink(target_.c_str());
        if (s == State::Done) percent_.store(100, std::memory_order_release);
        state_.store(int(s), std::memory_order_release);
    };
    riff::RiffFile in;
    WaveFileInfo info;
    if (openWaveFile(in, source_, 65536, info, true) != WaveFileError::None || !isPlayablePcm(info.format)) {
        state_.store(int(State::Failed),
                     std::memory_order_release);  // nothing written: keep the target alone
        return;
    }
    PcmConverter converter(info.format, format_);
    riff::RiffFile out;
    if (!converter.ok() || !out.open(target_, riff::OpenMode::Create, 65536)) {
        in.close();
        return finish(State::Failed);
    }
    riff::ChunkInfo form, fmt, data;
    form.formType = kWaveForm;
    fmt.id = kFmtChunk;
    data.id = kDataChunk;
    const auto raw = format_.toBytes();
    bool good = out.createChunk(form, riff::CreateRiff) && out.createChunk(fmt) &&
                out.write(raw.data(), 16) == 16 && out.ascend(fmt) && out.createChunk(data);
    std::vector<std::uint8_t> block(32768), converted;
    std::uint64_t done = 0;
    // At least 1, so that an empty data chunk doesn't divide by zero in the percentage.
    const std::uint64_t total = std::max<std::uint64_t>(info.dataSize, 1);
    while (good) {
        if (cancel_.load(std::memory_order_acquire)) {
            in.close();
            out.close();
            return finish(State::Cancelled);
        }
        // Limited to what is left of the data chunk, so chunks after it aren't read as sound:
        // 70000 bytes come as 32768, 32768 and 4464, with percent_ at 46, 93 and 99.
        const std::size_t want = std::size_t(std::min<std::uint64_t>(block.size(), info.dataSize - done));
        const std::int64_t got = want ? in.read(block.data(), want) : 0;
        if (got < 0) {
            good = false;
            break;
        }
        done += std::uint64_t(got);
        const bool last = got == 0 || done >= info.dataSize;  // a truncated file ends where it ends
        converted.clear();
        good = converter.process(block.data(), std::size_t(got), last, converted) &&
               (converted.empty() ||
                out.write(converted.data(), converted.size()) == std::int64_t(converted.size()));
        // Capped at 99, as 100 is left to finish() after the file is closed.
        percent_.store(int(std::min<std::uint64_t>(99, done * 100 / total)), std::memory_order_release);
        if (last) break;
    }
    in.close();
    good = good && out.ascend(data) && out.ascend(form);
    // close() stands on the left so that it runs even after an earlier failure.
    good = out.close() && good;
    finish(good ? State::Done : State::Failed);
}

}  // namespace lyrovia::audio
