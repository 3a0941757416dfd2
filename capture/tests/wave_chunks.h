// Reads a wave file's chunks straight from its bytes, independently of the code under test.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace lyrovia::wavetap::testing {

struct Chunk {
    std::string id;
    std::uint32_t size = 0;
    std::vector<std::uint8_t> data;
};

struct WaveChunks {
    bool valid = false;  // "RIFF" ... "WAVE" with a size that matches the file
    std::vector<Chunk> chunks;
    // The chunk with id, or an empty one (id "") when there is none.
    const Chunk& find(const std::string& id) const {
        static const Chunk none;
        for (const auto& c : chunks)
            if (c.id == id) return c;
        return none;
    }
};

inline std::uint32_t le32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}
inline std::uint16_t le16(const std::uint8_t* p) { return std::uint16_t(p[0] | p[1] << 8); }

inline std::vector<std::uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

inline WaveChunks readWave(const std::string& path) {
    WaveChunks w;
    const auto bytes = readFile(path);
    if (bytes.size() < 12 || std::string(bytes.begin(), bytes.begin() + 4) != "RIFF" ||
        std::string(bytes.begin() + 8, bytes.begin() + 12) != "WAVE")
        return w;
    const std::uint64_t riffEnd = 8ull + le32(&bytes[4]);
    std::size_t pos = 12;
    while (pos + 8 <= bytes.size() && pos + 8 <= riffEnd) {
        Chunk c;
        c.id.assign(bytes.begin() + std::ptrdiff_t(pos), bytes.begin() + std::ptrdiff_t(pos + 4));
        c.size = le32(&bytes[pos + 4]);
        if (pos + 8 + c.size > bytes.size()) return w;
        c.data.assign(bytes.begin() + std::ptrdiff_t(pos + 8),
                      bytes.begin() + std::ptrdiff_t(pos + 8 + c.size));
        pos += 8 + c.size + (c.size & 1);
        w.chunks.push_back(std::move(c));
    }
    w.valid = riffEnd == bytes.size() && pos == bytes.size();
    return w;
}

}  // namespace lyrovia::wavetap::testing
