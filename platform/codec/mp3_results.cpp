/*
 * Two stateless lookups: one turns a result code into an English line, the other turns the errno
 * of a failed write into a result code. The lines are string literals, so a caller keeps the
 * pointer as long as it likes and must not free it.
 */
#include "platform/codec/mp3_results.h"

#include <cerrno>

namespace lyrovia::codec {

const char* describeMp3Result(int code) {
    switch (code) {
    case kMp3Ok:
        return "done";
    case kBitRateNotForWave:
        return "the bit rate does not suit the wave's sample rate";
    case kDecodingStopped:
        return "the decoding was stopped";
    case kDecodingDiskFull:
        return "not enough disk space for the wave file";
    case kConversionBusy:
        return "another conversion is running";
    case kNoSystemCodec:
        return "the system has no MP3 encoder";
    case kFormatNotEncodable:
        return "the MP3 encoder cannot take this wave's format";
    case kWriteFailed:
        return "the target file could not be written";
    case kSourceMissing:
        return "the source file does not exist";
    case kSourceInvalid:
        return "the source is not a PCM wave file or not an MP3 file";
    case kEncoderInitFailed:
        return "the MP3 encoder refused the settings";
    case kEncoderMissing:
        return "the LAME encoder cannot be loaded";
    case kOutOfMemory:
        return "out of memory";
    case kReadFailed:
        return "the source file ends before its data";
    case kEncodeFailed:
        return "the MP3 encoder failed";
    case kEncodingStopped:
        return "the conversion was stopped";
    case kTargetNotCreated:
        return "the target file cannot be created";
    case kDiskFull:
        return "not enough disk space";
    // The code arrives as a plain int, so a value outside the enum gets a text too, not a null
    // pointer.
    default:
        return "unknown error";
    }
}

// A file size limit (EFBIG) and a used-up quota (EDQUOT) count as a full disk; EIO, for one, gives
// kWriteFailed.
int writeFailureResult(int error) {
    return error == ENOSPC || error == EFBIG || error == EDQUOT ? kDiskFull : kWriteFailed;
}

}  // namespace lyrovia::codec
