// One buffer of a wave device, owned by the caller. Between write/addBuffer and its done/data message the
// device owns it: the caller must not touch the data or free the header.
#pragma once

#include <atomic>
#include <cstdint>

namespace lyrovia::audio {

enum WaveHeaderFlags : std::uint32_t {
    WHDR_DONE = 0x01,
    WHDR_PREPARED = 0x02,
    WHDR_INQUEUE = 0x10,
};

struct WaveHeader {
    std::uint8_t* data = nullptr;
    std::uint32_t bufferLength = 0;   // bytes to play, or room for recording
    std::uint32_t bytesRecorded = 0;  // input: bytes filled
    std::uintptr_t user = 0;
    // Set by the device's threads while the caller reads them: atomic.
    std::atomic<std::uint32_t> flags{0};
    // The device's progress through the buffer; only the device touches it.
    std::uint32_t deviceOffset = 0;
};

}  // namespace lyrovia::audio
