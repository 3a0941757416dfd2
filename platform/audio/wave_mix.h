// Mixing two wave files into a third: the output takes the first file's chunks before "data" verbatim and
// a "data" chunk as long as the longer input, whose samples are the two inputs' 16-bit samples added with
// saturation. Shared by the wave library's one-call mix and the engine's mixing jobs.
// Runs on the caller's thread and blocks it for the whole mix; not real-time safe.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace lyrovia::audio {

constexpr std::size_t kMixBlockBytes = 2048;

struct WaveMixHooks {
    // Called after each block with the data bytes written so far.
    std::function<void(std::uint64_t written)> progress;
    // Polled after each block; true ends the mix early with a valid, shorter output.
    std::function<bool()> cancelled;
};

// True when the output was written completely (a cancelled mix included). A first file that cannot be
// read or has no "data" chunk fails; a second that cannot be read or has no "data" chunk counts as empty.
bool mixWaveFiles(const std::string& first, const std::string& second, const std::string& output,
                  const WaveMixHooks& hooks = {});

// Adds src into dst as 16-bit little-endian samples with saturation: dst[0, lenDst) holds the first
// input, src[0, lenSrc) the second; on return dst[0, max) holds the mix. Exposed for tests and bench.
void mixBlock16(std::uint8_t* dst, std::size_t lenDst, const std::uint8_t* src, std::size_t lenSrc);

}  // namespace lyrovia::audio
