// The LAME encoder behind the wave -> MP3 conversion: the stream settings for a source wave, and the
// block encoder over our LAME stream library.
#pragma once

#include "lame_enc/lame_enc.h"
#include "platform/codec/lame_library.h"
#include "platform/codec/wave_to_mp3.h"

#include <vector>

namespace lyrovia::codec {

// The stream settings for a source of this format at kbps: constant bit rate, mono for one channel
// and stereo otherwise, high quality, MPEG-1, private bit and CRC on, the rest off.
BE_CONFIG makeLameConfig(const WaveFormat& format, int kbps);

// True when a LAME stream opens with those settings.
bool lameStreamOpens(const WaveFormat& format, int kbps);

class LameStreamEncoder final : public Mp3BlockEncoder {
public:
    ~LameStreamEncoder() override;
    int start(const WaveFormat& format, int kbps, Mp3Output& out) override;
    std::size_t samplesPerChunk() const override { return samples_; }
    int encode(const std::int16_t* samples, std::size_t count) override;
    int finish() override;

private:
    const LameStreamEntries* lame_ = nullptr;
    HBE_STREAM stream_ = nullptr;
    Mp3Output* out_ = nullptr;
    std::int64_t firstFrame_ = 0;
    std::uint32_t samples_ = 0;
    std::vector<std::uint8_t> buffer_;
};

}  // namespace lyrovia::codec
