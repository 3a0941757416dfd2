/*
 * Sets the mixer up for a recording take and puts it back afterwards. The microphone's output is
 * controlled by its mute, else its select, else its volume; a reading of -1 rules a control out.
 * Restoring reads the controls again in the same order and writes back what the set-up saved.
 */
#include "app/session/take_mixer.h"

#include <cmath>

namespace lyrovia::gui {

// Scales a position to the mixer's 65535: 1 of 2 gives 32767.5, which becomes 32768. The range
// must not be 0.
std::uint32_t mixerVolume(int position, int range) {
    // nearbyint rounds in the default mode: to nearest, a half to even.
    return static_cast<std::uint32_t>(std::nearbyint(static_cast<double>(position) * 65535.0 / range));
}

SavedMixerSettings setUpMixerForTake(SessionMixer& mixer, bool software, bool monitor, int recordVolume) {
    SavedMixerSettings saved;
    const int mute = mixer.micOutMute();
    const int select = mixer.micOutSelect();
    if (software) {
        saved.WaveOutputVolume = mixer.waveOutputVolume();
        mixer.setWaveOutputVolume(mixerVolume(kTakeWaveOutPosition, kWaveOutRange));
        // The card must not play the microphone as well: the monitor is ours, with its echo.
        if (mute != -1) {
            saved.MicMuteOrSelect = mute;
            mixer.setMicOutMute(1);
        } else {
            saved.MicMuteOrSelect = select;
            if (select != -1) mixer.setMicOutSelect(0);
        }
        // Still -1 only when neither mute nor select can be used, which leaves the volume to
        // silence the microphone.
        if (saved.MicMuteOrSelect == -1) {
            saved.MicOutputVolume = mixer.micOutputVolume();
            mixer.setMicOutputVolume(0);
        }
        return saved;
    }
    if (mute != -1) {
        saved.MicMuteOrSelect = mute;
        // Mute and select work in opposite senses: monitoring needs mute 0 but select 1.
        mixer.setMicOutMute(monitor ? 0 : 1);
    } else if (select == -1) {
        saved.MicOutputVolume = mixer.micOutputVolume();
        mixer.setMicOutputVolume(monitor ? mixerVolume(recordVolume, kRecordVolumeMax) : 0);
    } else {
        saved.MicMuteOrSelect = select;
        mixer.setMicOutSelect(monitor ? 1 : 0);
    }
    return saved;
}

// Needs the same software flag as the set-up, or the wave output stays at the take's level.
void restoreMixerAfterTake(SessionMixer& mixer, bool software, const SavedMixerSettings& saved) {
    const int mute = mixer.micOutMute();
    const int select = mixer.micOutSelect();
    if (software && !saved.WaveOutputVolume.empty())
        mixer.setWaveOutputVolume(saved.WaveOutputVolume.front());
    // A value the take never read (the card changed under it) is not written back.
    if (mute != -1) {
        if (saved.MicMuteOrSelect != -1) mixer.setMicOutMute(saved.MicMuteOrSelect);
    } else if (select == -1) {
        if (!saved.MicOutputVolume.empty()) mixer.setMicOutputVolume(saved.MicOutputVolume.front());
    } else if (saved.MicMuteOrSelect != -1) {
        mixer.setMicOutSelect(saved.MicMuteOrSelect);
    }
}

// Saves nothing, so the values read at set-up remain the ones to restore.
void setHardwareMonitor(SessionMixer& mixer, bool on, int recordVolume) {
    if (mixer.micOutMute() != -1)
        mixer.setMicOutMute(on ? 0 : 1);
    else if (mixer.micOutSelect() != -1)
        mixer.setMicOutSelect(on ? 1 : 0);
    else
        mixer.setMicOutputVolume(on ? mixerVolume(recordVolume, kRecordVolumeMax) : 0);
}

}  // namespace lyrovia::gui
