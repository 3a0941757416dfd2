// Result codes of the MP3 conversions (encoding and decoding), shared by the encoders, the decoder and
// their callers. The window of the export maps them to its numbered texts; describeMp3Result gives a
// short English line for tools and traces.
#pragma once

namespace lyrovia::codec {

enum Mp3Result : int {
    kMp3Ok = 0,
    kBitRateNotForWave = 406,   // the bit rate does not suit the source's sample rate
    kDecodingStopped = 431,     // StopConversion ended a decoding
    kDecodingDiskFull = 432,    // the wave being decoded did not fit on its drive
    kConversionBusy = 435,      // another conversion of this library is running
    kNoSystemCodec = 436,       // the system has no MP3 encoder
    kFormatNotEncodable = 437,  // the encoder cannot take this wave's format
    kWriteFailed = 496,         // writing the target failed (not for lack of room)
    kSourceMissing = 500,
    kSourceInvalid = 501,  // not a PCM wave (encoding) or not an MP3 (decoding)
    kEncoderInitFailed = 502,
    kEncoderMissing = 503,  // the LAME encoder cannot be loaded
    kOutOfMemory = 504,
    kReadFailed = 505,  // the source ended before its data did
    kEncodeFailed = 506,
    kEncodingStopped = 507,
    kTargetNotCreated = 508,  // no file can be made in the target's folder
    kDiskFull = 6007,
};

const char* describeMp3Result(int code);

// The result for a failed write with this errno: kDiskFull when there is no room, else kWriteFailed.
int writeFailureResult(int error);

}  // namespace lyrovia::codec
