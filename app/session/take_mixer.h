// The mixer lines a take changes, and how they are put back: the wave output's volume (software mode),
// the microphone's own playback path through the card (muted, unselected or turned down, whichever
// control the card has), and the record level. Plain logic over the session's mixer port.
#pragma once

#include "app/session/session_ports.h"

#include <cstdint>
#include <vector>

namespace lyrovia::gui {

// What a take found on the mixer before it changed it.
struct SavedMixerSettings {
    std::vector<std::uint32_t> WaveOutputVolume;  // software mode only
    int MicMuteOrSelect = -1;                     // the mute value, else the select value (-1: neither)
    std::vector<std::uint32_t> MicOutputVolume;   // when the card has neither
};

// The record volume slider's range, and the wave output volume of a take in software mode (63 of 90).
inline constexpr int kRecordVolumeMax = 63, kRecordVolumeStart = 31;
inline constexpr int kTakeWaveOutPosition = 63, kWaveOutRange = 90;

// A slider position as a mixer volume: the nearest integer to position x 65535 / range, a half going
// to the even neighbour.
std::uint32_t mixerVolume(int position, int range);

// Sets the mixer up for a take and returns what it found. Software mode: the voice comes back through
// the wave output, so the card's own microphone path is closed; hardware mode: the card's path carries
// the monitor, open exactly when it is on (at recordVolume when only its volume can do it).
SavedMixerSettings setUpMixerForTake(SessionMixer& mixer, bool software, bool monitor, int recordVolume);

// Puts back what setUpMixerForTake found, with the controls the mixer has now.
void restoreMixerAfterTake(SessionMixer& mixer, bool software, const SavedMixerSettings& saved);

// The monitor turned on or off during a hardware-mode take: the card's microphone path follows it.
void setHardwareMonitor(SessionMixer& mixer, bool on, int recordVolume);

}  // namespace lyrovia::gui
