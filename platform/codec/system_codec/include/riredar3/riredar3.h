/* The system's MP3 encoder: wave files encoded to MP3 at a constant bit rate through libsndfile (which
 * encodes with the LAME encoder it is built with). Bit rates are in bits per second, a whole number of
 * kbit/s. Results are the codes of platform/codec/mp3_results.h: 0 done, 436 no MP3 encoder on the
 * system, 437 a wave format it cannot encode, 406 a bit rate that does not suit the wave, others for
 * files that cannot be read or written.
 *
 * Threads: ConvertWaveFileToMp3 blocks until the conversion ends; one runs at a time (a second call
 * meanwhile gives 435). GetStatusWavToMP3 and StopConversionWavToMP3 may be called from any thread while
 * it runs. The others block on reading the wave's header. None is real-time safe. */
#ifndef RIREDAR3_RIREDAR3_H
#define RIREDAR3_RIREDAR3_H

#ifdef __cplusplus
extern "C" {
#endif

#define RIREDAR3_API __attribute__((visibility("default")))

/* 0 when the system's encoder can encode this wave to MP3; 436 when there is no MP3 encoder; else the
 * reason the wave cannot be encoded. */
RIREDAR3_API int IsValidMP3CodecFound(const char* wave);
/* 0 with *supported nonzero when the wave can be encoded at bitsPerSecond; 0 with *supported 0 when not;
 * nonzero (as IsValidMP3CodecFound) when the wave cannot be encoded at all. */
RIREDAR3_API int IsBitrateSupported(const char* wave, int bitsPerSecond, unsigned char* supported);
/* Encodes the wave; the MP3 file is complete when it gives 0, and untouched otherwise. */
RIREDAR3_API int ConvertWaveFileToMp3(const char* wave, const char* mp3, int bitsPerSecond);
/* Percent done of the running conversion (of the last one when none runs). */
RIREDAR3_API int GetStatusWavToMP3(void);
/* Asks the running conversion to end early; it then gives 507. Always 0. */
RIREDAR3_API int StopConversionWavToMP3(void);

#ifdef __cplusplus
}
#endif

#endif
