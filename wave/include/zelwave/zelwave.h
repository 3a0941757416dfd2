/* ZELWAVE: plays and records wave audio, adds the echo, monitors the voice, reports levels and mixes wave
 * files.
 *
 * The library keeps one playback and one recording in library-wide state; it has no handles. Devices
 * report to the window (a handle of the platform message layer) given to AudioPlayFile and
 * AudioStartRecord; that window's handler must pass every wave output message (955..957) to
 * ProcessWavePlayMsg and every wave input message (958..960) to ProcessWaveRecMsg, with the low word of
 * the word parameter and the long parameter as received.
 *
 * Threads: every export except AudioMixFiles must be called on the thread that handles that window's
 * messages (the GUI thread); none of them is real-time safe. They do not block, except while a message
 * box is shown (modal) and AudioMixFiles (blocks for the whole mix; any thread). */
#ifndef ZELWAVE_ZELWAVE_H
#define ZELWAVE_ZELWAVE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define ZELWAVE_API __attribute__((visibility("default")))

typedef uintptr_t ZelWaveWindow;

/* ProcessWavePlayMsg and ProcessWaveRecMsg return ZELWAVE_DEVICE_LOST for the message with which a
 * playback or a recording ends because its device went away (unplugged, its sound server ended), else 0.
 * Such a playback or recording ends as at its end: MM_WOM_CLOSE or MM_WIM_CLOSE follows, and a recording's
 * target is a complete wave file of everything captured before the loss. */
#define ZELWAVE_DEVICE_LOST 6

/* Playback. */
ZELWAVE_API int32_t AudioLoadFile(const char* path);                       /* 1: a playable PCM wave */
ZELWAVE_API int32_t AudioPlayFile(ZelWaveWindow window, const char* path); /* 1: playback started */
ZELWAVE_API int32_t ProcessWavePlayMsg(uint32_t message, uint32_t wparam, intptr_t lparam);
ZELWAVE_API int32_t AudioStopPlaying(void);
ZELWAVE_API int32_t AudioPause(void);                   /* toggles pause; 0 when nothing plays */
ZELWAVE_API int32_t AudioResume(void);                  /* the same toggle */
ZELWAVE_API int32_t AudioRewind(int32_t seconds);       /* to an absolute position from the data start */
ZELWAVE_API int32_t AudioForward(int32_t seconds);      /* the same */
ZELWAVE_API int32_t UpdateOffsetForPlayBack(int32_t n); /* 1 forward, 2 back */
ZELWAVE_API int32_t AudioPlaySilenceWave(int32_t flag);
ZELWAVE_API void AudioGetWavePlayLevels(int32_t* left, int32_t* right); /* 0..16 each */
ZELWAVE_API uint32_t AudioGetCurrentPos(void);                          /* milliseconds */
ZELWAVE_API int32_t AudioSetPlaybackDevice(int32_t device);             /* -1: the preferred device */
ZELWAVE_API int32_t AudioSetEchoDelay(int32_t milliseconds);

/* Recording. An empty path records without a file (levels and monitor only). */
ZELWAVE_API int32_t AudioStartRecord(ZelWaveWindow window, const char* path, int32_t sampleRate,
                                     int32_t channels, int32_t bitsPerSample, int32_t bufferSize,
                                     int32_t monitor, int32_t monitorRequired);
ZELWAVE_API int32_t AudioStopRecord(void);
ZELWAVE_API int32_t ProcessWaveRecMsg(uint32_t message, uint32_t wparam, intptr_t lparam);
ZELWAVE_API void AudioGetWaveRecLevels(int32_t* left, int32_t* right);
ZELWAVE_API void GetWaveRecLevels(int32_t* left, int32_t* right);
ZELWAVE_API int32_t AudioSuppressWave(int32_t flag);  /* nonzero: the monitor plays the input */
ZELWAVE_API int32_t AudioRecordSilence(int32_t flag); /* nonzero: the file gets silence */
ZELWAVE_API int32_t AudioSetRecordingDevice(int32_t device);

/* Mixing: 1 when the output was written completely. */
ZELWAVE_API int32_t AudioMixFiles(const char* first, const char* second, const char* output);

#ifdef __cplusplus
}
#endif

#endif
