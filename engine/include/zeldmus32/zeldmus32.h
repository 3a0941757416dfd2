/* ZELDMUS32: the MIDI engine. Plays a Standard MIDI or karaoke file on the software synthesizer,
 * changes tempo, key, channel volumes, master volume and instruments while it plays, and reports what
 * it does by posting window messages to one window.
 *
 * Threads: every export but the mixing ones and GetWaveDataSize is called from the caller's GUI thread
 * (one thread per engine instance); none is real-time safe. Each export's line says whether it blocks.
 * The engine's own threads only post messages.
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

/* Each export below: its results, and whether it blocks ("at once": it waits for no I/O and no other
 * thread). ZEL_FAILED from a per-instance export also stands for a null handle unless the line says
 * otherwise. */

/* Checks the music runtime's version against `required` (major << 16 | minor << 8 | letter index) and
 * stores in *ok (when given) whether it is at least that. Always ZEL_OK: the system-file method always
 * yields a version (0.0 when no file matches). Blocks while it reads those files. */
ZEL_EXPORT ZEL_RESULT zelCheckDirectXVersion(uint32_t required, ZEL_BOOL* ok);
/* Creates an instance posting to `window`; null for a null window or without memory. Shows an error
 * box (and still returns the instance) when there is no sound output. Blocks while it loads. */
ZEL_EXPORT ZEL_HANDLE zelInit(ZEL_WINDOW window);
/* Sends later messages to `window`. ZEL_OK; ZEL_FAILED; ZEL_INVALID_ARGUMENT for a null window (messages
 * keep going to the old one). At once. */
ZEL_EXPORT ZEL_RESULT zelChangeWndForMessages(ZEL_HANDLE handle, ZEL_WINDOW window);
/* Turns the runtime's segment notifications into window messages. Call every 100 ms while playing.
 * ZEL_OK; ZEL_FAILED also without a performance. At once. */
ZEL_EXPORT ZEL_RESULT zelProcessMessage(ZEL_HANDLE handle);
/* Posts WM_ZEL_CLOSEDOWN and frees the instance; the handle is invalid afterwards. ZEL_OK; ZEL_FAILED.
 * Blocks while the output closes and a capture's file is finished. */
ZEL_EXPORT ZEL_RESULT zelCloseDown(ZEL_HANDLE handle);
/* Chooses the output device (by description, case-insensitive, at most 259 characters kept) for the next
 * initialisation; an empty or null description changes nothing. The handle is not used. Always ZEL_OK.
 * At once. */
ZEL_EXPORT ZEL_RESULT zelSetPlaybackDevice(ZEL_HANDLE handle, const char* description);
/* Describes the default synth port into `description` (at least 260 bytes) and stores in *software
 * whether it is a software synthesizer. ZEL_OK when a non-empty description was written; ZEL_FAILED
 * without a performance or music interface, or for a null `description` (after storing *software). At
 * once. */
ZEL_EXPORT ZEL_RESULT zelGetDirectMusicDevice(ZEL_HANDLE handle, char* description, ZEL_BOOL* software);

/* Starts, restarts or resumes a song. ZEL_OK; ZEL_NO_HANDLE for a null handle; ZEL_INVALID_ARGUMENT for a
 * capture without a wave file name (or one of 260 characters or more); ZEL_ALREADY_PLAYING when the same
 * song plays; ZEL_NO_OUTPUT when no sound output could be opened, after showing its error box; ZEL_FAILED
 * when it could not be loaded or started otherwise (no such file, an unreadable one). Blocks while a new
 * song loads. */
ZEL_EXPORT ZEL_RESULT zelPlay(ZEL_HANDLE handle, const char* song, int32_t transposition,
                              const int16_t* volumes, const uint16_t* instruments, double tempo,
                              ZEL_BOOL capture, const char* waveFile);
/* Stops the song where it is and posts WM_ZEL_PAUSED; zelPlay resumes it there. ZEL_OK; ZEL_FAILED
 * without a song or when its position cannot be read. At once. */
ZEL_EXPORT ZEL_RESULT zelPause(ZEL_HANDLE handle);
/* Forgets a pause, so the next zelPlay starts the song over. ZEL_OK; ZEL_FAILED. At once. */
ZEL_EXPORT ZEL_RESULT zelResetPaused(ZEL_HANDLE handle);
/* Stops the song and any capture. ZEL_OK; ZEL_FAILED. Blocks while a capture's file is finished. */
ZEL_EXPORT ZEL_RESULT zelStop(ZEL_HANDLE handle);
/* Moves the playing song back (zelRewind) or on (zelFastForward) by `percent` of its length. ZEL_OK;
 * ZEL_NOT_PLAYING when no song plays; ZEL_FAILED without a song, for a target at or past the end, or when
 * it cannot restart. At once. */
ZEL_EXPORT ZEL_RESULT zelRewind(ZEL_HANDLE handle, int32_t percent);
ZEL_EXPORT ZEL_RESULT zelFastForward(ZEL_HANDLE handle, int32_t percent);
/* Restarts the song at music time `position` and posts WM_ZEL_STARTED. ZEL_OK; ZEL_FAILED without a song
 * or when it cannot restart. At once. */
ZEL_EXPORT ZEL_RESULT zelRewindToRepeat(ZEL_HANDLE handle, int32_t position);
/* Stores in *playing whether the song plays. ZEL_OK; ZEL_FAILED also without a song (*playing is then
 * 0). At once. */
ZEL_EXPORT ZEL_RESULT zelIsPlaying(ZEL_HANDLE handle, ZEL_BOOL* playing);
/* The time played (or, in sync mode, the share of the song's duration played) and the music-time
 * position (`position` may be null). ZEL_OK (nothing stored while no song plays); ZEL_NOT_PLAYING while
 * paused; ZEL_INVALID_ARGUMENT for a null minutes or seconds; ZEL_FAILED also without a performance. At
 * once. */
ZEL_EXPORT ZEL_RESULT zelGetTime(ZEL_HANDLE handle, int32_t* minutes, int32_t* seconds, int32_t* position);
/* Percent of the song played. ZEL_OK (nothing stored without a song); ZEL_NOT_PLAYING when the song does
 * not play (*percent is then 0); ZEL_FAILED. At once. */
ZEL_EXPORT ZEL_RESULT zelGetProgress(ZEL_HANDLE handle, int32_t* percent);
/* The song's length in music time, 0 until measured at its first start. ZEL_OK; ZEL_FAILED. At once. */
ZEL_EXPORT ZEL_RESULT zelGetLength(ZEL_HANDLE handle, int32_t* length);
/* The song's duration at the current tempo, measured at its first start. ZEL_OK; ZEL_FAILED also before
 * it is measured. At once. */
ZEL_EXPORT ZEL_RESULT zelGetFileDuration(ZEL_HANDLE handle, int32_t* minutes, int32_t* seconds);
/* How zelGetTime counts: 0 = time played, nonzero = share of the duration. ZEL_OK; ZEL_FAILED. At once. */
ZEL_EXPORT ZEL_RESULT zelSetTimingDisplayMode(ZEL_HANDLE handle, int32_t mode);
/* Sets / reads the tempo factor (1.0 = the song's own tempo). ZEL_OK; ZEL_FAILED. At once. */
ZEL_EXPORT ZEL_RESULT zelSetTempo(ZEL_HANDLE handle, double factor);
ZEL_EXPORT ZEL_RESULT zelGetTempo(ZEL_HANDLE handle, double* factor);
/* Shifts every PChannel but the drum channel (9) by `semitones`. ZEL_OK (also without a performance);
 * ZEL_E_FAIL, not ZEL_FAILED, for a null handle. At once. */
ZEL_EXPORT ZEL_RESULT zelSetTransposition(ZEL_HANDLE handle, int16_t semitones);
/* Sets the volumes of all ZEL_MAX_TRACKS PChannels (0-127; a negative entry leaves that one as it is).
 * ZEL_OK (also for a null table); ZEL_FAILED. At once. */
ZEL_EXPORT ZEL_RESULT zelSetVolume(ZEL_HANDLE handle, const int16_t* volumes);
/* Sets the master volume in hundredths of a decibel. ZEL_OK; ZEL_FAILED. At once. */
ZEL_EXPORT ZEL_RESULT zelSetGlobalVolume(ZEL_HANDLE handle, int32_t hundredthsDb);
/* Plays `program` on `pchannel` in place of the song's own (255 = none: nothing changes). ZEL_OK;
 * ZEL_FAILED also for a PChannel outside 0..ZEL_MAX_TRACKS-1. At once. */
ZEL_EXPORT ZEL_RESULT zelSetInstrument(ZEL_HANDLE handle, int32_t pchannel, uint8_t program);
/* Plays one note now, with or without a song. ZEL_OK; ZEL_FAILED also without a performance or when the
 * note cannot be sent. At once. */
ZEL_EXPORT ZEL_RESULT zelSendNoteMessage(ZEL_HANDLE handle, int32_t pchannel, uint8_t note, int32_t duration,
                                         uint8_t velocity);

/* The format of the audio a capture writes (that of the song's sound buffer). ZEL_OK; ZEL_FAILED also for
 * a null `format` and without a loaded song. At once. */
ZEL_EXPORT ZEL_RESULT zelGetWaveFormat(ZEL_HANDLE handle, ZEL_WAVEFORMAT* format);

/* Mixing two 16-bit PCM wave files of one format into `output` on a worker thread of its own: the output
 * takes the first file's chunks before "data" and is as long as the longer input. Null when a path is
 * null, does not fit 260 characters, or the worker cannot start. Any thread; does not wait for the mix. */
ZEL_EXPORT ZEL_MIX_HANDLE zelMixWaves(const char* first, const char* second, const char* output);
/* Stores the percent written so far (when `percent` is given). ZEL_OK while the job runs; ZEL_MIX_DONE
 * when the output is complete; ZEL_MIX_FAILED when the job failed; ZEL_NO_HANDLE for a null job. Any
 * thread; does not block. */
ZEL_EXPORT ZEL_RESULT zelGetMixingProgress(ZEL_MIX_HANDLE job, int32_t* percent);
/* Stops a running job (its output stays a valid, shorter file) or releases a finished one. ZEL_OK;
 * ZEL_NO_HANDLE for a null job. Any thread; waits for the worker. The handle is invalid afterwards. */
ZEL_EXPORT ZEL_RESULT zelCloseDownMixing(ZEL_MIX_HANDLE job);
/* Size in bytes of a wave file's "data" chunk; 0 on any failure. Any thread; blocks on file I/O. */
ZEL_EXPORT uint32_t GetWaveDataSize(const char* path);

#ifdef __cplusplus
}
#endif

#endif
