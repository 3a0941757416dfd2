// The program's own keys in the current user's settings.
#pragma once

namespace lyrovia::registry {

// The preferences: the devices' companions, the temporary folder, the soundfont, the playlist, the
// export and burn choices, the vocal synchronisation and the audio wizard's levels.
inline constexpr const char* kPreferencesKey = "Software\\Tolvane\\Lyrovia\\Preferences";

}  // namespace lyrovia::registry
