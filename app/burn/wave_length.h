// The playing time of a wave file in the burn list, and why a wave cannot give one.
#pragma once

#include <cstdint>
#include <string>

namespace lyrovia::burnwindow {

enum class WaveCheck {
    Ok,
    Missing,      // no such file
    NotAWave,     // no "WAVE" form or no "fmt " chunk
    Unreadable,   // the format is cut short, or there is no "data" chunk
    NotPcm,       // a compressed format
    Unsupported,  // more than 2 channels or more than 16 bits a sample
};

struct WaveLength {
    WaveCheck check = WaveCheck::Missing;
    std::int64_t milliseconds = 0;  // 0 unless check is Ok
};

// A wave added by the user or from a burn list: its format checked, its time from the data size and
// the block alignment.
WaveLength measureWave(const std::string& path);

// The wave handed to the window when it opens, measured from its header alone (the time from the bits
// a sample, channels and rate); 0 when that cannot be read.
std::int64_t headerMilliseconds(const std::string& path);

}  // namespace lyrovia::burnwindow
