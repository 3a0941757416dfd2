#include "app/services/mp3_song_binding.h"

#include "app/services/mp3_result_texts.h"
#include "app/services/string_table.h"
#include "vuzu3vav/vuzu3vav.h"
#include "zelwave/zelwave.h"

namespace lyrovia::gui {

bool Mp3SongBinding::decode(const std::string& mp3, const std::string& wave, std::string& error) {
    const int code = ConvertMP3FileIntoWave(mp3.c_str(), wave.c_str());
    if (code == 0) return true;
    error = LoadStringText(mp3DecodingTextId(code));
    return false;
}

std::uint32_t Mp3SongBinding::lengthMs(const std::string& mp3) { return GetLengthOfMp3File(mp3.c_str()); }

bool Mp3SongBinding::play(const std::string& wave) {
    return AudioPlayFile(static_cast<ZelWaveWindow>(owner_), wave.c_str()) != 0;
}

void Mp3SongBinding::pause() { AudioPause(); }

void Mp3SongBinding::stop() { AudioStopPlaying(); }

void Mp3SongBinding::seek(std::int32_t seconds) { AudioRewind(seconds); }

std::uint32_t Mp3SongBinding::positionMs() { return AudioGetCurrentPos(); }

}  // namespace lyrovia::gui
