// The block encoder over libsndfile's MP3 writer, writing through its virtual I/O into our output, so the
// conversion's write-beside and error handling are the same as for LAME. libsndfile fills in the tag
// frame at its first frame when it closes.
#pragma once

#include "platform/codec/wave_to_mp3.h"

#include <sndfile.h>

#include <vector>

namespace lyrovia::codec {

// True when this libsndfile can write MP3.
bool sndfileWritesMp3();

// The MPEG layer III bit rates (kbit/s) libsndfile can write at a sample rate it takes; false for
// rates it does not (it does not resample).
bool sndfileTakesBitRate(std::uint32_t sampleRate, int kbps);
bool sndfileTakesSampleRate(std::uint32_t sampleRate);

class SndfileEncoder final : public Mp3BlockEncoder {
public:
    ~SndfileEncoder() override;
    int start(const WaveFormat& format, int kbps, Mp3Output& out) override;
    std::size_t samplesPerChunk() const override { return samples_; }
    int encode(const std::int16_t* samples, std::size_t count) override;
    int finish() override;

private:
    SNDFILE* file_ = nullptr;
    Mp3Output* out_ = nullptr;
    std::size_t samples_ = 0;
    std::vector<std::int32_t> wide_;
};

}  // namespace lyrovia::codec
