// The MP3 decoder library (libVUZU3VAV.so), loaded by name from the folder this library was loaded from
// for one burn and released after it.
#pragma once

#include <string>

namespace lyrovia::discora {

inline constexpr const char* kDecoderLibraryFileName = "libVUZU3VAV.so";

// Loads the decoder; false when it cannot be loaded or lacks an entry.
bool loadDecoder();
void releaseDecoder();
bool decoderLoaded();

// The decoder's calls; each needs loadDecoder() first.
bool decoderCanConvert(const std::string& mp3);
int decodeToWave(const std::string& mp3, const std::string& wave);
// Percent of the decoding in progress; -1 when no decoder is loaded. Any thread.
int decoderPercent();
// Ends a decoding in progress, if any. Any thread.
void stopDecoding();

}  // namespace lyrovia::discora
