// The codec and bit rate of the last MP3 export started, kept for the next one. GUI thread only.
#pragma once

#include "app/session/mp3_codec_choice.h"

#include <optional>

namespace lyrovia::gui {

// Both values, or nothing when either cannot be read.
std::optional<SavedMp3Choice> readSavedMp3Choice();
bool saveMp3Choice(const SavedMp3Choice& choice);

}  // namespace lyrovia::gui
