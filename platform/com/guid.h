// 128-bit class and interface identifiers, with the "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}" text form
// that registry keys use.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lyrovia::com {

struct Guid {
    std::uint32_t data1 = 0;
    std::uint16_t data2 = 0;
    std::uint16_t data3 = 0;
    std::array<std::uint8_t, 8> data4{};

    friend constexpr bool operator==(const Guid&, const Guid&) = default;
};

namespace detail {
constexpr int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace detail

// Accepts the 36-character form with or without the surrounding braces, hex digits in either case.
constexpr std::optional<Guid> parseGuid(std::string_view text) {
    if (text.size() == 38) {
        if (text.front() != '{' || text.back() != '}') return std::nullopt;
        text = text.substr(1, 36);
    }
    if (text.size() != 36) return std::nullopt;
    std::uint8_t bytes[16]{};
    int n = 0;
    for (std::size_t i = 0; i < 36;) {
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (text[i] != '-') return std::nullopt;
            ++i;
            continue;
        }
        int hi = detail::hexValue(text[i]), lo = detail::hexValue(text[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        bytes[n++] = std::uint8_t(hi << 4 | lo);
        i += 2;
    }
    Guid g;
    g.data1 = std::uint32_t(bytes[0]) << 24 | std::uint32_t(bytes[1]) << 16 | std::uint32_t(bytes[2]) << 8 |
              bytes[3];
    g.data2 = std::uint16_t(bytes[4] << 8 | bytes[5]);
    g.data3 = std::uint16_t(bytes[6] << 8 | bytes[7]);
    for (int i = 0; i < 8; ++i)
        g.data4[i] = bytes[8 + i];
    return g;
}

// For identifiers written in the source: a malformed literal fails to compile.
consteval Guid guid(std::string_view text) {
    auto g = parseGuid(text);
    if (!g) throw "malformed GUID literal";
    return *g;
}

// "{6bb59995-04e6-4615-ac51-f1ed5716e049}": lower case, as our registration entries are written.
std::string formatGuid(const Guid& g, bool upperCase = false);

inline constexpr Guid GUID_NULL{};

}  // namespace lyrovia::com
