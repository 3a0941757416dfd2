/*
 * Filters the candidate bit rates for one source wave, with the cheap checks first: encoder
 * present, header readable, fixed rules, and only then a trial stream.
 */
#include "platform/codec/bit_rates.h"

#include "platform/audio/wave_file_reader.h"
#include "platform/codec/lame_library.h"
#include "platform/codec/lame_stream_encoder.h"
#include "platform/codec/wave_to_mp3.h"

namespace lyrovia::codec {

bool lameRulesAllow(std::uint32_t sampleRate, int kbps) {
    if (kbps <= 20) return false;
    if (sampleRate >= 44100 && kbps <= 24) return false;
    return !bitRateTooHighForRate(sampleRate, kbps);
}

bool checkLameBitRate(const std::string& wave, int kbps) {
    if (!lameStreamEntries()) return false;
    riff::RiffFile file;
    audio::WaveFileInfo info;
    if (audio::openWaveFile(file, wave, 4096, info, false) != audio::WaveFileError::None) return false;
    file.close();
    return lameRulesAllow(info.format.samplesPerSec, kbps) && lameStreamOpens(info.format, kbps);
}

// Each candidate opens the wave and checks it afresh. An absent encoder or unreadable wave fails
// them all, giving an empty list.
std::vector<int> lameBitRates(const std::string& wave) {
    std::vector<int> rates;
    for (int kbps : kCandidateBitRates)
        if (checkLameBitRate(wave, kbps)) rates.push_back(kbps);
    return rates;
}

}  // namespace lyrovia::codec
