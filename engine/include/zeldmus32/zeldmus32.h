/* ZELDMUS32: the MIDI engine. Plays a Standard MIDI or karaoke file on the software synthesizer,
 * changes tempo, key, channel volumes, master volume and instruments while it plays, and reports what
 * it does by posting window messages to one window.
 *
 * Threads: every export is called from the caller's GUI thread (one thread per engine instance); none
 * is real-time safe. Exports that load a song or (re)open the output (zelInit, zelPlay of a new song)
 * block while they do; the others return at once. The engine's own threads only post messages.
 */
#ifndef ZELDMUS32_H
#define ZELDMUS32_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define ZEL_EXPORT __attribute__((visibility("default")))

typedef struct ZelEngine* ZEL_HANDLE; /* one engine instance; null = none */
typedef uintptr_t ZEL_WINDOW;         /* a window handle of the message layer; 0 = none */
typedef int32_t ZEL_BOOL;             /* nonzero = true */
typedef int32_t ZEL_RESULT;
typedef struct ZelMixJob* ZEL_MIX_HANDLE; /* one mixing job; null = none */

/* The 18-byte wave format record, packed as wave files carry it. */
#pragma pack(push, 2)
typedef struct ZEL_WAVEFORMAT {
    uint16_t formatTag;
    uint16_t channels;
    uint32_t samplesPerSec;
    uint32_t avgBytesPerSec;
    uint16_t blockAlign;
    uint16_t bitsPerSample;
    uint16_t extraSize;
} ZEL_WAVEFORMAT;
#pragma pack(pop)

#define ZEL_OK 0
#define ZEL_FAILED 1
#define ZEL_ALREADY_PLAYING 2
#define ZEL_NO_HANDLE 100
#define ZEL_INVALID_ARGUMENT 103
#define ZEL_NOT_PLAYING 104
#define ZEL_OUT_OF_MEMORY 105
#define ZEL_NO_OUTPUT 106 /* zelPlay: no sound output could be opened; the engine has told the user */
#define ZEL_MIX_DONE 107
#define ZEL_MIX_FAILED 108
#define ZEL_E_FAIL ((ZEL_RESULT)0x80004005u)

#define ZEL_MAX_TRACKS 235
#define ZEL_PATH_CHARS 260

/* Window messages posted to the message window. */
#define WM_ZEL_PROGRAM 0x040A /* wParam PChannel, lParam program 0-127 */
#define WM_ZEL_NOTE 0x040B    /* wParam MIDI channel 0-15, lParam MIDI note number */
#define WM_ZEL_STARTED 0x040C
#define WM_ZEL_ABORTED 0x040D
#define WM_ZEL_PAUSED 0x040E
#define WM_ZEL_PLAYING 0x040F
#define WM_ZEL_CLOSEDOWN 0x0410
#define WM_ZEL_ENDED 0x0411

/* Checks the music runtime's version against `required` (major << 16 | minor << 8 | letter index);
 * stores in *ok whether it is at least that. 0, or 1 when no version could be determined. */
ZEL_EXPORT ZEL_RESULT zelCheckDirectXVersion(uint32_t required, ZEL_BOOL* ok);
/* Creates an instance posting to `window`; null for a null window or without memory. Shows an error
 * box (and still returns the instance) when there is no sound output. Blocks while it loads. */
ZEL_EXPORT ZEL_HANDLE zelInit(ZEL_WINDOW window);
ZEL_EXPORT ZEL_RESULT zelChangeWndForMessages(ZEL_HANDLE handle, ZEL_WINDOW window);
/* Turns the runtime's segment notifications into window messages. Call every 100 ms while playing. */
ZEL_EXPORT ZEL_RESULT zelProcessMessage(ZEL_HANDLE handle);
/* Posts WM_ZEL_CLOSEDOWN and frees the instance; the handle is invalid afterwards. */
ZEL_EXPORT ZEL_RESULT zelCloseDown(ZEL_HANDLE handle);
/* Chooses the output device (by description, case-insensitive) for the next initialisation. */
ZEL_EXPORT ZEL_RESULT zelSetPlaybackDevice(ZEL_HANDLE handle, const char* description);
/* Describes the default synth port into `description` (at least 260 bytes). */
ZEL_EXPORT ZEL_RESULT zelGetDirectMusicDevice(ZEL_HANDLE handle, char* description, ZEL_BOOL* software);

/* Starts, restarts or resumes a song. Blocks while a new song loads; ZEL_FAILED when it could not be
 * loaded or started (no such file, an unreadable one); ZEL_NO_OUTPUT when no sound output could be
 * opened, after showing its error box. */
ZEL_EXPORT ZEL_RESULT zelPlay(ZEL_HANDLE handle, const char* song, int32_t transposition,
                              const int16_t* volumes, const uint16_t* instruments, double tempo,
                              ZEL_BOOL capture, const char* waveFile);
ZEL_EXPORT ZEL_RESULT zelPause(ZEL_HANDLE handle);
ZEL_EXPORT ZEL_RESULT zelResetPaused(ZEL_HANDLE handle);
ZEL_EXPORT ZEL_RESULT zelStop(ZEL_HANDLE handle);
ZEL_EXPORT ZEL_RESULT zelRewind(ZEL_HANDLE handle, int32_t percent);
ZEL_EXPORT ZEL_RESULT zelFastForward(ZEL_HANDLE handle, int32_t percent);
ZEL_EXPORT ZEL_RESULT zelRewindToRepeat(ZEL_HANDLE handle, int32_t position);
ZEL_EXPORT ZEL_RESULT zelIsPlaying(ZEL_HANDLE handle, ZEL_BOOL* playing);
ZEL_EXPORT ZEL_RESULT zelGetTime(ZEL_HANDLE handle, int32_t* minutes, int32_t* seconds, int32_t* position);
ZEL_EXPORT ZEL_RESULT zelGetProgress(ZEL_HANDLE handle, int32_t* percent);
ZEL_EXPORT ZEL_RESULT zelGetLength(ZEL_HANDLE handle, int32_t* length);
ZEL_EXPORT ZEL_RESULT zelGetFileDuration(ZEL_HANDLE handle, int32_t* minutes, int32_t* seconds);
ZEL_EXPORT ZEL_RESULT zelSetTimingDisplayMode(ZEL_HANDLE handle, int32_t mode);
ZEL_EXPORT ZEL_RESULT zelSetTempo(ZEL_HANDLE handle, double factor);
ZEL_EXPORT ZEL_RESULT zelGetTempo(ZEL_HANDLE handle, double* factor);
ZEL_EXPORT ZEL_RESULT zelSetTransposition(ZEL_HANDLE handle, int16_t semitones);
ZEL_EXPORT ZEL_RESULT zelSetVolume(ZEL_HANDLE handle, const int16_t* volumes);
ZEL_EXPORT ZEL_RESULT zelSetGlobalVolume(ZEL_HANDLE handle, int32_t hundredthsDb);
ZEL_EXPORT ZEL_RESULT zelSetInstrument(ZEL_HANDLE handle, int32_t pchannel, uint8_t program);
ZEL_EXPORT ZEL_RESULT zelSendNoteMessage(ZEL_HANDLE handle, int32_t pchannel, uint8_t note, int32_t duration,
                                         uint8_t velocity);

/* The format of the audio a capture writes (that of the song's sound buffer). 1 without a loaded song. */
ZEL_EXPORT ZEL_RESULT zelGetWaveFormat(ZEL_HANDLE handle, ZEL_WAVEFORMAT* format);

/* Mixing two 16-bit PCM wave files of one format into `output` on a worker thread of its own: the output
 * takes the first file's chunks before "data" and is as long as the longer input. Null when a path is
 * null or the worker cannot start. Any thread; does not wait for the mix. */
ZEL_EXPORT ZEL_MIX_HANDLE zelMixWaves(const char* first, const char* second, const char* output);
/* Percent written so far; ZEL_MIX_DONE when the output is complete, ZEL_MIX_FAILED when the job failed,
 * 0 while it runs, ZEL_NO_HANDLE for a null job. Does not block. */
ZEL_EXPORT ZEL_RESULT zelGetMixingProgress(ZEL_MIX_HANDLE job, int32_t* percent);
/* Stops a running job (its output stays a valid, shorter file) or releases a finished one; waits for the
 * worker. The handle is invalid afterwards. */
ZEL_EXPORT ZEL_RESULT zelCloseDownMixing(ZEL_MIX_HANDLE job);
/* Size in bytes of a wave file's "data" chunk; 0 on any failure. Blocks on file I/O. */
ZEL_EXPORT uint32_t GetWaveDataSize(const char* path);

#ifdef __cplusplus
}
#endif

#endif
