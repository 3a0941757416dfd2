// The exports: the checks on a wave, and one conversion at a time with its percentage and stop shared
// with the callers' other threads.
#include "riredar3/riredar3.h"
#include "sndfile_encoder.h"

#include "platform/audio/wave_file_reader.h"
#include "platform/codec/mp3_results.h"

#include <sys/stat.h>

#include <atomic>

using namespace lyrovia;
using namespace lyrovia::codec;

namespace {

ConversionControl g_control;
// Held by the one running conversion; the two wave checks and the status call do not look at it.
std::atomic<bool> g_busy{false};

// 0 and the wave's format, or why it cannot be encoded.
int waveFormatFor(const char* wave, WaveFormat& format) {
    // Asked before the file is looked at, so a system without an encoder gives kNoSystemCodec even
    // for a missing wave.
    if (!sndfileWritesMp3()) return kNoSystemCodec;
    struct stat info {};
    if (!wave || ::stat(wave, &info) != 0) return kSourceMissing;
    riff::RiffFile file;
    audio::WaveFileInfo wi;
    if (audio::openWaveFile(file, wave, 4096, wi, true) != audio::WaveFileError::None) return kSourceInvalid;
    format = wi.format;
    const bool width = format.bitsPerSample == 8 || format.bitsPerSample == 16;
    if (!width || format.channels < 1 || format.channels > 2 || !sndfileTakesSampleRate(format.samplesPerSec))
        return kFormatNotEncodable;
    return kMp3Ok;
}

bool takes(const WaveFormat& format, int bitsPerSecond) {
    // 128500 is refused here, as the division below would quietly make it 128.
    if (bitsPerSecond <= 0 || bitsPerSecond % 1000 != 0) return false;
    const int kbps = bitsPerSecond / 1000;
    return !bitRateTooHighForRate(format.samplesPerSec, kbps) &&
           sndfileTakesBitRate(format.samplesPerSec, kbps);
}

}  // namespace

extern "C" {

int IsValidMP3CodecFound(const char* wave) {
    WaveFormat format;
    return waveFormatFor(wave, format);
}

int IsBitrateSupported(const char* wave, int bitsPerSecond, unsigned char* supported) {
    // Cleared first, so the caller finds 0 on each failure path as well.
    if (supported) *supported = 0;
    WaveFormat format;
    const int code = waveFormatFor(wave, format);
    if (code == kMp3Ok && supported) *supported = takes(format, bitsPerSecond) ? 1 : 0;
    return code;
}

int ConvertWaveFileToMp3(const char* wave, const char* mp3, int bitsPerSecond) {
    if (!wave || !mp3) return kSourceMissing;
    // exchange sets the flag and gives its old value in one step, so of two calls arriving
    // together just one goes on. The null check stands before it because a return after this point
    // would leave the flag set.
    if (g_busy.exchange(true)) return kConversionBusy;
    // A stop left over from an earlier conversion would otherwise end this one.
    g_control.stopRequested.store(false);
    g_control.percent.store(0);
    WaveFormat format;
    int code = waveFormatFor(wave, format);
    if (code == kMp3Ok && !takes(format, bitsPerSecond)) code = kBitRateNotForWave;
    if (code == kMp3Ok) {
        // The inner scope destroys the encoder, and closes what it still holds, before the busy
        // flag lets another conversion in.
        SndfileEncoder encoder;
        code = convertWaveToMp3(wave, mp3, bitsPerSecond / 1000, encoder, g_control);
    }
    g_busy.store(false);
    return code;
}

int GetStatusWavToMP3(void) { return g_control.percent.load(std::memory_order_relaxed); }

int StopConversionWavToMP3(void) {
    g_control.stopRequested.store(true);
    return 0;
}

}  // extern "C"
