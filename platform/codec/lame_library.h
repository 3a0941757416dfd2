// Our LAME stream library (libLAME_ENC.so), loaded by name from the folder this layer was loaded from,
// with each entry looked up by name. It counts as present only when the LAME encoder itself loads too.
#pragma once

#include "lame_enc/lame_enc.h"

#include <string>

namespace lyrovia::codec {

inline constexpr const char* kLameLibraryFileName = "libLAME_ENC.so";

struct LameStreamEntries {
    decltype(&::beInitStream) initStream;
    decltype(&::beEncodeChunk) encodeChunk;
    decltype(&::beDeinitStream) deinitStream;
    decltype(&::beGetInfoTag) infoTag;
    decltype(&::beCloseStream) closeStream;
};

// The entries, or null with the reason in *error. Loaded once and kept; a failure is tried again on the
// next call. Any thread.
const LameStreamEntries* lameStreamEntries(std::string* error = nullptr);

}  // namespace lyrovia::codec
