// Message numbers and result codes of the wave devices. The devices post their messages to the callback
// handle given at open: wparam = the device's id, lparam = the WaveHeader's address (0 for open/close).
#pragma once

#include <cstdint>

namespace lyrovia::audio {

constexpr std::uint32_t MM_WOM_OPEN = 0x3BB;   // 955
constexpr std::uint32_t MM_WOM_CLOSE = 0x3BC;  // 956
constexpr std::uint32_t MM_WOM_DONE = 0x3BD;   // 957
constexpr std::uint32_t MM_WIM_OPEN = 0x3BE;   // 958
constexpr std::uint32_t MM_WIM_CLOSE = 0x3BF;  // 959
constexpr std::uint32_t MM_WIM_DATA = 0x3C0;   // 960

constexpr int WAVE_MAPPER = -1;

enum class MmResult : std::uint32_t {
    NoError = 0,
    Error = 1,
    BadDeviceId = 2,
    InvalidHandle = 5,
    NoDriver = 6,  // the device went away
    NoMem = 7,
    InvalidParam = 11,
    BadFormat = 32,
    StillPlaying = 33,
    Unprepared = 34,
};

}  // namespace lyrovia::audio
