// A bounded reader over the bytes of one track or file: every read checks the end, so a walk over
// malformed data stops at the end instead of reading past it.
#pragma once

#include "platform/midi/vlq.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lyrovia::song {

class ByteCursor {
public:
    ByteCursor(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    std::size_t position() const { return pos_; }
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
    // Big-endian 16- and 32-bit values.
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
    // A variable-length quantity: any number of continuation bytes is accepted (the value keeps its low
    // 32 bits); empty when the data ends inside it.
    std::optional<std::uint32_t> vlq() {
        std::uint32_t value = 0;
        while (true) {
            if (atEnd()) return std::nullopt;
            std::uint8_t b = data_[pos_++];
            value = (value << 7) | (b & 0x7F);
            if (!(b & 0x80)) return value;
        }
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

// Appends a variable-length quantity (at least one byte, at most four: values are cut to 28 bits).
// Song data carries at most 28 bits in a quantity.
inline void appendVlq(std::vector<std::uint8_t>& out, std::uint32_t value) {
    midi::appendVlq(out, value & 0x0FFFFFFF);
}

}  // namespace lyrovia::song
