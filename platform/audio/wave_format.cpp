/*
 * Checks that a wave format is PCM within the accepted limits and reduces it to the three stream
 * fields; toPcmFormat() itself checks nothing.
 */
#include "platform/audio/wave_format.h"

namespace lyrovia::audio {

bool isPlayablePcm(const WaveFormat& f) {
    if (f.formatTag != kWaveFormatPcm) return false;
    if (f.channels < 1 || f.channels > 8) return false;
    if (f.bitsPerSample != 8 && f.bitsPerSample != 16) return false;
    if (f.samplesPerSec < 1000 || f.samplesPerSec > 384000) return false;
    // 16-bit stereo must state 2 * 2 = 4 bytes.
    return f.blockAlign == f.channels * (f.bitsPerSample / 8);
}

PcmFormat toPcmFormat(const WaveFormat& f) {
    PcmFormat p;
    p.sampleRate = f.samplesPerSec;
    p.channels = f.channels;
    p.bitsPerSample = f.bitsPerSample;
    return p;
}

}  // namespace lyrovia::audio
