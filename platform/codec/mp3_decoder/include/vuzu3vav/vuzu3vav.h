/* The MP3 decoder: measures MP3 files and decodes them to 16-bit PCM wave files at their own rate and
 * channel count, through libmpg123. The exact length that an encoder's tag frame states is kept: the
 * encoder's delay and padding are not in the wave.
 *
 * Threads: ConvertMP3FileIntoWave blocks until the decoding ends; one runs at a time (a second call
 * meanwhile gives 435). GetStatus and StopConversion may be called from any thread while it runs. The
 * others block on reading the file (GetLengthOfMp3File reads it whole when it has no tag frame). None is
 * real-time safe. */
#ifndef VUZU3VAV_VUZU3VAV_H
#define VUZU3VAV_VUZU3VAV_H

#ifdef __cplusplus
extern "C" {
#endif

#define VUZU3VAV_API __attribute__((visibility("default")))

/* Nonzero when MP3 files can be decoded here. */
VUZU3VAV_API int IsMP3CodecFound(void);
/* Nonzero when the file is an MP3 file this decoder can decode. */
VUZU3VAV_API int IsConversionPossible(const char* mp3);
/* Playing time in milliseconds; 0 for a file that is not an MP3 file. */
VUZU3VAV_API unsigned GetLengthOfMp3File(const char* mp3);
/* Decodes the MP3 into a wave file; 0 when the wave is complete. Otherwise the wave's place is left as it
 * was: 431 stopped, 432 no room on its drive, 500 no such MP3, 501 not an MP3, 508 the wave cannot be
 * created, 496 other write failures. */
VUZU3VAV_API int ConvertMP3FileIntoWave(const char* mp3, const char* wave);
/* Percent done of the running decoding (of the last one when none runs). */
VUZU3VAV_API int GetStatus(void);
/* Asks the running decoding to end early. Always 0. */
VUZU3VAV_API int StopConversion(void);

#ifdef __cplusplus
}
#endif

#endif
