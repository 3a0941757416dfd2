/* ZELMIX32: the sound card's mixer for the program. Selects the output and input devices whose mixer
 * lines are used, lists and selects the recording source, and reads and sets volumes, levels and mutes.
 *
 * All state is library-wide (one selected output and one selected input device); there are no handles.
 * Results are 32-bit integers: 0 or a value for success; -1 when the side has no selected device or the
 * mixer refuses a call, -2 when a line, source or control is missing, -3 when a level or unmute read or
 * write fails (each export lists its own).
 *
 * Threads: every export is called from the GUI thread only; none is real-time safe. Exports block only
 * on the sound system's control calls, which answer at once. The mixer's change notices
 * (MM_MIXM_LINE_CHANGE 0x3D0, MM_MIXM_CONTROL_CHANGE 0x3D1; wparam = mixer id, lparam = control id) are
 * posted to the window given to SetCallbackWindow, from a thread of the sound system's. */
#ifndef ZELMIX32_ZELMIX32_H
#define ZELMIX32_ZELMIX32_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define ZELMIX_API __attribute__((visibility("default")))

/* A window handle of the program's message layer (0: none). */
typedef uintptr_t ZelMixWindow;

/* Devices, lines and sources. */

/* Sets the window that mixers opened from now on send their change notices to; returns it. */
ZELMIX_API ZelMixWindow SetCallbackWindow(ZelMixWindow window);
/* Number of wave output devices. */
ZELMIX_API int32_t GetNumberOfOutputDevices(void);
/* Product name of an output device, blanks trimmed, "Unknown Device" when blank; text holds at least 32
 * characters. 0; -1 no such device. */
ZELMIX_API int32_t GetOutputDeviceDescription(int32_t device, char* text);
/* Binds the output side to the mixer of a wave output device, finds its master, wave, MIDI and
 * microphone controls and unmutes the output (UnmuteOutput). 0; -1. On failure the previous selection
 * stays as it was. */
ZELMIX_API int32_t SelectOutputDevice(int32_t device);
/* Closes the output mixer; the device number and control identifiers stay. 0. */
ZELMIX_API int32_t DeSelectOutputDevice(void);
ZELMIX_API int32_t GetNumberOfInputDevices(void);
/* Product name of an input device unchanged (text: at least 32 characters). 0; -1. */
ZELMIX_API int32_t GetInputDeviceDescription(int32_t device, char* text);
/* Binds the input side to the mixer of a wave input device: recording volume and mute, source
 * selector. 0; -1. */
ZELMIX_API int32_t SelectInputDevice(int32_t device);
ZELMIX_API int32_t DeSelectInputDevice(void);
/* Number of recording sources; -1 no input device; -2 no recording line. */
ZELMIX_API int32_t GetNumberOfInputSources(void);
/* Name of source i (text: at least 64 characters). 0; -1; -2. */
ZELMIX_API int32_t GetInputSourceDescription(int32_t source, char* text);
/* Index of the first source whose name contains "mic"; -1; -2 none. */
ZELMIX_API int32_t GetMicrophoneSourceIndex(void);
/* Index of the first source named like the mix of everything the card plays; -1; -2 none. */
ZELMIX_API int32_t GetOutputMixSourceIndex(void);
/* Makes source i the only one recorded, unmutes it and the recording line, and raises a low input level
 * to 9 and a low recording volume to a tenth. 0; -1; -2. */
ZELMIX_API int32_t SelectInputSource(int32_t source);
/* 1 when source i is selected, else 0. */
ZELMIX_API int32_t IsCurrentInputSourceSelected(int32_t source);
/* Value of item i of a selector control of a mixer (by mixer and control id); -1. Shows a message box
 * when the control cannot be found or its values cannot be held. */
ZELMIX_API int32_t GetMixMuxSetting(int32_t mixer, int32_t control, int32_t item);
/* 1 when the output mixer has a microphone line to the speakers named like one, else 0. */
ZELMIX_API int32_t IsMicSourceAvailableOnMixerDest(void);
/* Control identifiers of the wave volume, recording volume, source selector and source volume (-1 where
 * not found). A null pointer is skipped. */
ZELMIX_API void GetVolumeIDs(int32_t* waveVolume, int32_t* recordingVolume, int32_t* sourceSelector,
                             int32_t* sourceVolume);

/* Raw volume values: values holds two numbers (left, right); channels is 1 (one value for all channels)
 * or 2. 0; -1 no device, bad request or refused by the mixer; -2 control not found. */
ZELMIX_API int32_t GetCurrentOutputVolSetting(int32_t channels, uint32_t* values);
ZELMIX_API int32_t SetCurrentOutputVolSetting(int32_t channels, uint32_t* values);
ZELMIX_API int32_t GetCurrentMidiOutputVolSetting(int32_t channels, uint32_t* values);
ZELMIX_API int32_t SetCurrentMidiOutputVolSetting(int32_t channels, uint32_t* values);
ZELMIX_API int32_t GetMicOutputVolSetting(int32_t channels, uint32_t* values);
ZELMIX_API int32_t SetMicOutputVolSetting(int32_t channels, uint32_t* values);
ZELMIX_API int32_t GetCurrentMasterOutputVolSetting(int32_t channels, uint32_t* values);
ZELMIX_API int32_t SetCurrentMasterOutputVolSetting(int32_t channels, uint32_t* values);
ZELMIX_API int32_t GetCurrentInputVolSetting(int32_t channels, uint32_t* values);
ZELMIX_API int32_t SetCurrentInputVolSetting(int32_t channels, uint32_t* values);

/* Levels 0-99 of the wave volume (output) and the source volume (input). Get: the level; set: 0.
 * -1 no device; -2 no such volume; -3 the read or write failed. */
ZELMIX_API int32_t GetCurrentOutputLevel(void);
ZELMIX_API int32_t SetCurrentOutputLevel(int32_t level);
ZELMIX_API int32_t GetCurrentInputLevel(void);
ZELMIX_API int32_t SetCurrentInputLevel(int32_t level);

/* Switches on the output mixer: set takes 0 (off) or anything else (on) and gives 0 or -1; get gives
 * 0, 1 or -1 (no device, no such control, or refused). */
ZELMIX_API int32_t SetWaveOutMuteSetting(int32_t mute);
ZELMIX_API int32_t GetWaveOutMuteSetting(void);
ZELMIX_API int32_t SetMidiOutMuteSetting(int32_t mute);
ZELMIX_API int32_t GetMidiOutMuteSetting(void);
ZELMIX_API int32_t SetMicOutMuteSetting(int32_t mute);
ZELMIX_API int32_t GetMicOutMuteSetting(void);
ZELMIX_API int32_t SetMasterOutMuteSetting(int32_t mute);
ZELMIX_API int32_t GetMasterOutMuteSetting(void);
ZELMIX_API int32_t SetMicOutSelectSetting(int32_t on);
ZELMIX_API int32_t GetMicOutSelectSetting(void);
/* Mutes the master. 0; -1. */
ZELMIX_API int32_t MuteOutput(void);
/* Unmutes the master and raises the wave and master volumes to a tenth of the range when below it.
 * 0; -1 no output device; -2 no master or wave mute; -3 a read failed. */
ZELMIX_API int32_t UnmuteOutput(void);

#ifdef __cplusplus
}
#endif

#endif
