/*
 * Answers the codec questions by passing them on to the LAME wrapper and the system encoder calls,
 * without keeping any state between them.
 */
#include "app/export/mp3_codec_probe.h"

#include "platform/codec/bit_rates.h"
#include "platform/codec/lame_library.h"
#include "riredar3/riredar3.h"

namespace lyrovia::gui {

bool SystemMp3CodecProbe::lamePresent() { return codec::lameStreamEntries() != nullptr; }

int SystemMp3CodecProbe::systemCodecFound(const std::string& wave) {
    return IsValidMP3CodecFound(wave.c_str());
}

bool SystemMp3CodecProbe::lameTakes(const std::string& wave, int kbps) {
    return codec::checkLameBitRate(wave, kbps);
}

bool SystemMp3CodecProbe::systemTakes(const std::string& wave, int kbps) {
    unsigned char supported = 0;
    // The call takes bits per second, so 128 kbps is asked as 128000. A zero return must come with
    // the flag set.
    return IsBitrateSupported(wave.c_str(), kbps * 1000, &supported) == 0 && supported != 0;
}

}  // namespace lyrovia::gui
