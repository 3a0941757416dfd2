// The program's preferences kept as decimal strings under the current user's "Preferences" key
// (the master volume, the MIDI output level of the audio wizard). GUI thread only.
#pragma once

namespace lyrovia::gui {

// The value of name; fallback when it is missing or not a number (*valid tells which, when given).
int readPreference(const char* name, int fallback, bool* valid = nullptr);
void writePreference(const char* name, int value);

// The MIDI output level step the audio wizard stores, and the engine's master volume it stands for
// (hundredths of a decibel).
inline constexpr const char* kMidiLevelPreference = "DMGlobalVol";
inline int engineVolumeOfMidiLevel(int level) { return 396 - 52 * level; }

}  // namespace lyrovia::gui
