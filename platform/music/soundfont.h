// Which GM soundfont the software synth loads.
#pragma once

#include <string>

namespace lyrovia::music {

// Sets the soundfont chosen by the user's setting (empty: none chosen). Control thread.
void setSoundfontSetting(const std::string& path);
// The soundfont to load: the setting, else LYROVIA_SOUNDFONT, else the first GM soundfont found in
// the standard Debian places. Empty when there is none.
std::string findSoundfont();

}  // namespace lyrovia::music
