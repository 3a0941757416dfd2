// One file of an audio disc made into a track: an MP3 decoded to a wave first, a wave of another format
// converted to CD audio, and its audio added in 2,352-byte blocks, padded with silence to 600 blocks at
// least. The temporary waves go when the track is done or has failed.
#pragma once

#include "platform/disc/redbook_image.h"

#include <string>

namespace lyrovia::discora {

// The shortest track: 8 seconds.
inline constexpr std::uint32_t kMinimumTrackBlocks = 600;

// True for a path the audio disc takes as a wave (".wav" in it, in any case); others are taken as MP3.
bool looksLikeWave(const std::string& path);
bool looksLikeMp3(const std::string& path);

// Adds file index of the burn as the image's next track; appendGap adds 150 silent blocks behind it.
// 0 or a negative result code.
int addAudioTrack(disc::RedbookImage& image, const std::string& path, bool appendGap);

}  // namespace lyrovia::discora
