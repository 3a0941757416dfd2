// The bit rates offered for an MP3 export: the candidates, and which of them the LAME encoder takes for
// a given source wave. Any thread; blocks on reading the wave's header and opening trial streams.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace lyrovia::codec {

// kbit/s, in the order the lists show them.
inline constexpr std::array<int, 16> kCandidateBitRates = {20, 24,  32,  40,  48,  56,  64,  80,
                                                           96, 112, 128, 160, 192, 224, 256, 320};

// The rules before any stream is tried: never 20 or below; nothing of 24 or below from 44.1 kHz up;
// nothing above 160 from a rate of 8 to 22.05 kHz.
bool lameRulesAllow(std::uint32_t sampleRate, int kbps);

// False when LAME is absent or the wave cannot be read; else the rules, then a trial stream.
bool checkLameBitRate(const std::string& wave, int kbps);

// The candidates checkLameBitRate accepts, in order.
std::vector<int> lameBitRates(const std::string& wave);

}  // namespace lyrovia::codec
