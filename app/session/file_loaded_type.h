// What kind of file is loaded: a song, a performance (song + recorded voice) or nothing.
#pragma once

namespace lyrovia::gui {

enum class TFileLoadedType { midiKaraoke, performance, none };

}  // namespace lyrovia::gui
