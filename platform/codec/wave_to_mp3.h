// Wave file -> MP3 file, for either encoder: the source's PCM data is read in blocks (8-bit samples
// widened to 16 bits) and handed to the encoder, which writes into a file beside the target; only a
// complete MP3 is renamed into the target's place, so a failed or stopped conversion leaves the old
// target (or none) and no partial file.
//
// convertWaveToMp3 blocks until the conversion ends; any thread. The control is shared with other
// threads: they read the percentage and ask for a stop while it runs.
#pragma once

#include "platform/codec/mp3_output.h"
#include "platform/core/wave_format.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

namespace lyrovia::codec {

struct ConversionControl {
    std::atomic<int> percent{0};             // of the source read, rises only
    std::atomic<bool> stopRequested{false};  // checked after every block
};

// One encoding, through one encoder. Each call gives 0 or a result code (mp3_results.h).
class Mp3BlockEncoder {
public:
    virtual ~Mp3BlockEncoder() = default;
    // Opens the encoding of PCM in `format` (16-bit samples are handed in) at kbps into out.
    virtual int start(const WaveFormat& format, int kbps, Mp3Output& out) = 0;
    // 16-bit samples (all channels) the encoder works in; the source is read in blocks of this many
    // sample frames' worth of the source's block alignment.
    virtual std::size_t samplesPerChunk() const = 0;
    virtual int encode(const std::int16_t* samples, std::size_t count) = 0;
    // Writes the last bytes and whatever the encoder fills in afterwards.
    virtual int finish() = 0;
};

// True when the sample rate rules out the bit rate for any MP3 encoder (the low rates stop at 160).
bool bitRateTooHighForRate(std::uint32_t sampleRate, int kbps);

int convertWaveToMp3(const std::string& wave, const std::string& mp3, int kbps, Mp3BlockEncoder& encoder,
                     ConversionControl& control);

}  // namespace lyrovia::codec
