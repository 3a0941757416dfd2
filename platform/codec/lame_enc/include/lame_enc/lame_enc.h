/* The LAME stream interface: MP3 encoding at a constant bit rate, chunk by chunk, over the LAME encoder
 * library (libmp3lame.so.0), which this library loads when it is first needed. A missing encoder makes
 * beInitStream fail with BE_ERR_NO_ENCODER; beCheckEncoder says why.
 *
 * A stream: beInitStream with a configuration, beEncodeChunk for each block of 16-bit samples, beDeinitStream
 * for the last bytes, beGetInfoTag for the tag frame that goes over the stream's first frame (it carries the
 * exact length, so decoders drop the encoder's delay and padding), beCloseStream.
 *
 * Threads: any thread; one stream is used by one thread at a time. Every call blocks on the encoder's work
 * only (no I/O); none is real-time safe. */
#ifndef LAME_ENC_LAME_ENC_H
#define LAME_ENC_LAME_ENC_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define LAME_ENC_API __attribute__((visibility("default")))

typedef uint32_t BE_ERR;
#define BE_ERR_SUCCESSFUL 0x00000000u
#define BE_ERR_INVALID_FORMAT 0x00000001u            /* not a LAME configuration of this version */
#define BE_ERR_INVALID_FORMAT_PARAMETERS 0x00000002u /* the encoder refuses the rate, mode or bit rate */
#define BE_ERR_NO_MORE_HANDLES 0x00000003u           /* out of memory */
#define BE_ERR_INVALID_HANDLE 0x00000004u
#define BE_ERR_BUFFER_TOO_SMALL 0x00000005u
#define BE_ERR_NO_ENCODER 0x00000100u /* libmp3lame could not be loaded */

#define BE_CONFIG_LAME 256
#define BE_LHV1_VERSION 1
#define BE_CONFIG_SIZE 331

#define BE_MP3_MODE_STEREO 0
#define BE_MP3_MODE_JSTEREO 1
#define BE_MP3_MODE_DUALCHANNEL 2
#define BE_MP3_MODE_MONO 3

#define MPEG2 0
#define MPEG1 1

/* Presets (nPreset): the encoder's default, a fast low quality, a slow high quality. */
#define LQP_NOPRESET (-1)
#define LQP_NORMAL_QUALITY 0
#define LQP_LOW_QUALITY 1
#define LQP_HIGH_QUALITY 2

typedef int32_t BE_BOOL;

/* The configuration record, LAME header version 1: 331 bytes, packed, little-endian. Fields not used by
 * a caller are zero. */
#pragma pack(push, 1)
typedef struct {
    uint32_t dwConfig; /* BE_CONFIG_LAME */
    union {
        struct {
            uint32_t dwStructVersion; /* BE_LHV1_VERSION */
            uint32_t dwStructSize;    /* BE_CONFIG_SIZE */
            uint32_t dwSampleRate;    /* of the samples handed in */
            uint32_t dwReSampleRate;  /* of the MP3; 0: the encoder decides */
            int32_t nMode;            /* BE_MP3_MODE_*; mono takes one channel, the others two */
            uint32_t dwBitrate;       /* kbit/s */
            uint32_t dwMaxBitrate;    /* kbit/s, VBR only */
            int32_t nPreset;          /* LQP_* */
            uint32_t dwMpegVersion;   /* MPEG1 or MPEG2; the output rate decides which one is written */
            uint32_t dwPsyModel;      /* 0 */
            uint32_t dwEmphasis;      /* 0 */
            BE_BOOL bPrivate;
            BE_BOOL bCRC;
            BE_BOOL bCopyright;
            BE_BOOL bOriginal;
            BE_BOOL bWriteVBRHeader; /* the tag frame is always reserved: beGetInfoTag fills it */
            BE_BOOL bEnableVBR;
            int32_t nVBRQuality; /* 0..9 */
            uint32_t dwVbrAbr_bps;
            int32_t nVbrMethod;
            BE_BOOL bNoRes;
            BE_BOOL bStrictIso;
            uint16_t nQuality;
            uint8_t btReserved[237];
        } LHV1;
    } format;
} BE_CONFIG;
#pragma pack(pop)

typedef struct be_stream* HBE_STREAM;

/* Opens a stream. *samples: 16-bit samples (all channels) per chunk that the encoder works in;
 * *bufferSize: the output room beEncodeChunk and beDeinitStream need for up to four such chunks. */
LAME_ENC_API BE_ERR beInitStream(const BE_CONFIG* config, uint32_t* samples, uint32_t* bufferSize,
                                 HBE_STREAM* stream);
/* Encodes sampleCount interleaved 16-bit samples (at most four chunks); *written bytes of MP3 go to output.
 */
LAME_ENC_API BE_ERR beEncodeChunk(HBE_STREAM stream, uint32_t sampleCount, const int16_t* samples,
                                  uint8_t* output, uint32_t* written);
/* Flushes the encoder: the stream's last *written bytes. */
LAME_ENC_API BE_ERR beDeinitStream(HBE_STREAM stream, uint8_t* output, uint32_t* written);
/* After beDeinitStream: the tag frame to write over the stream's first frame (the first bytes the stream
 * gave). BE_ERR_BUFFER_TOO_SMALL with *written = the size needed when size is too small. */
LAME_ENC_API BE_ERR beGetInfoTag(HBE_STREAM stream, uint8_t* output, uint32_t size, uint32_t* written);
LAME_ENC_API BE_ERR beCloseStream(HBE_STREAM stream);
/* BE_ERR_SUCCESSFUL with the encoder's version in text, or BE_ERR_NO_ENCODER with the reason. */
LAME_ENC_API BE_ERR beCheckEncoder(char* text, uint32_t size);

#ifdef __cplusplus
}
#endif

#endif
