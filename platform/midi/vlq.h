// The variable-length quantity of Standard MIDI files: seven bits per byte, most significant first, the
// top bit set on every byte but the last. Shared by everything that writes MIDI bytes.
#pragma once

#include <cstdint>
#include <vector>

namespace lyrovia::midi {

inline void appendVlq(std::vector<std::uint8_t>& out, std::uint32_t value) {
    std::uint8_t groups[5];
    int n = 0;
    groups[n++] = value & 0x7F;
    while ((value >>= 7) != 0)
        groups[n++] = static_cast<std::uint8_t>(0x80 | (value & 0x7F));
    while (n > 0)
        out.push_back(groups[--n]);
}

}  // namespace lyrovia::midi
