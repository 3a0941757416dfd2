// A bounded reader over the bytes of a MIDI file or of one of its chunks: every read checks the end, so a
// walk over malformed data stops at the end instead of reading past it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>

#include "platform/core/little_endian.h"

namespace lyrovia::midi {

class ByteCursor {
public:
    ByteCursor(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    std::size_t position() const { return pos_; }
    std::size_t size() const { return size_; }
    std::size_t remaining() const { return size_ - pos_; }
    bool atEnd() const { return pos_ >= size_; }
    const std::uint8_t* here() const { return data_ + pos_; }

    std::optional<std::uint8_t> peek() const {
        if (atEnd()) return std::nullopt;
        return data_[pos_];
    }
    std::optional<std::uint8_t> u8() {
        if (atEnd()) return std::nullopt;
        return data_[pos_++];
    }
    // Big-endian 16- and 32-bit values, as everything inside a Standard MIDI file is stored.
    std::optional<std::uint16_t> u16be() {
        if (remaining() < 2) return std::nullopt;
        std::uint16_t v = std::uint16_t(data_[pos_] << 8 | data_[pos_ + 1]);
        pos_ += 2;
        return v;
    }
    std::optional<std::uint32_t> u32be() {
        if (remaining() < 4) return std::nullopt;
        std::uint32_t v = std::uint32_t(data_[pos_]) << 24 | std::uint32_t(data_[pos_ + 1]) << 16 |
                          std::uint32_t(data_[pos_ + 2]) << 8 | std::uint32_t(data_[pos_ + 3]);
        pos_ += 4;
        return v;
    }
    // Little-endian 32-bit value: the sizes of the RIFF wrapper around a MIDI file.
    std::optional<std::uint32_t> u32le() {
        if (remaining() < 4) return std::nullopt;
        const std::uint32_t v = readLe32(data_ + pos_);
        pos_ += 4;
        return v;
    }
    // A variable-length quantity of at most longest bytes (0: any number of continuation bytes, the value
    // keeping its low 32 bits); empty when the data ends inside it or it runs longer.
    std::optional<std::uint32_t> vlq(std::size_t longest = 0) {
        std::uint32_t value = 0;
        for (std::size_t n = 1;; ++n) {
            if (atEnd()) return std::nullopt;
            std::uint8_t b = data_[pos_++];
            value = (value << 7) | (b & 0x7F);
            if (!(b & 0x80)) return value;
            if (n == longest) return std::nullopt;
        }
    }
    // Moves past a four-character id when the data holds it here; false (and no move) otherwise.
    bool tag(const char* four) {
        if (remaining() < 4 || std::memcmp(data_ + pos_, four, 4) != 0) return false;
        pos_ += 4;
        return true;
    }
    bool skip(std::size_t n) {
        if (remaining() < n) return false;
        pos_ += n;
        return true;
    }
    // Moves past the next 0xF7 (included); false when there is none.
    bool skipThroughF7() {
        while (!atEnd())
            if (data_[pos_++] == 0xF7) return true;
        return false;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

}  // namespace lyrovia::midi
