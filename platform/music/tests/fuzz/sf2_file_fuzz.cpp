// Any bytes through the SoundFont 2 reader: it must answer with the file's structure or an error, and
// every index in the structure must point inside it.
#include "platform/music/sf2_file.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace lyrovia::music;
    const auto read = readSf2(
        [&](std::uint64_t offset, void* to, std::size_t n) {
            if (offset > size || n > size - offset) return false;
            if (n) std::memcpy(to, data + offset, n);
            return true;
        },
        size);
    if (!read.file) return 0;
    const Sf2File& f = *read.file;
    for (const auto& p : f.presets)
        for (const auto& z : p.zones)
            if (z.target >= static_cast<int>(f.instruments.size())) __builtin_trap();
    for (const auto& i : f.instruments)
        for (const auto& z : i.zones)
            if (z.target >= static_cast<int>(f.samples.size())) __builtin_trap();
    for (const auto& s : f.samples)
        if (s.usable && (s.start >= s.end || s.end - 1 > f.smplBytes / 2)) __builtin_trap();
    return 0;
}
