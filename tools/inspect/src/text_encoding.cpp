#include "text_encoding.h"

#include <cstdint>
#include <cstdio>

namespace lyrovia::inspect {

namespace {

// Windows-1252 bytes 0x80..0x9F; 0 where the code page leaves the byte undefined (then read as the C1
// control of the same number).
constexpr char32_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// Length of the valid UTF-8 sequence starting at bytes[i] (overlong forms, surrogates and values above
// U+10FFFF are not valid), or 0.
std::size_t validSequence(std::string_view bytes, std::size_t i, char32_t& code) {
    auto at = [&](std::size_t k) { return std::uint8_t(bytes[k]); };
    std::uint8_t lead = at(i);
    std::size_t length;
    char32_t minimum;
    if (lead < 0x80) {
        code = lead;
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, minimum = 0x80, code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, minimum = 0x800, code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, minimum = 0x10000, code = lead & 0x07;
    } else {
        return 0;
    }
    if (i + length > bytes.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((at(i + k) & 0xC0) != 0x80) return 0;
        code = (code << 6) | (at(i + k) & 0x3F);
    }
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

void appendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xF0 | (code >> 18));
        out += char(0x80 | ((code >> 12) & 0x3F));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

// Calls emit(code, isControl) for every character of the decoded text.
template <typename Emit> void decode(std::string_view bytes, Emit emit) {
    for (std::size_t i = 0; i < bytes.size();) {
        char32_t code = 0;
        if (std::size_t length = validSequence(bytes, i, code)) {
            i += length;
        } else {
            std::uint8_t byte = std::uint8_t(bytes[i++]);
            code = byte >= 0x80 && byte <= 0x9F && kCp1252High[byte - 0x80] ? kCp1252High[byte - 0x80] : byte;
        }
        emit(code, code < 0x20 || code == 0x7F || (code >= 0x80 && code <= 0x9F));
    }
}

std::string hexEscape(const char* format, unsigned value) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

}  // namespace

std::string jsonString(std::string_view bytes) {
    std::string out = "\"";
    decode(bytes, [&](char32_t code, bool control) {
        switch (code) {
        case '"':
            out += "\\\"";
            return;
        case '\\':
            out += "\\\\";
            return;
        case '\n':
            out += "\\n";
            return;
        case '\r':
            out += "\\r";
            return;
        case '\t':
            out += "\\t";
            return;
        default:
            break;
        }
        if (control)
            out += hexEscape("\\u%04x", unsigned(code));
        else
            appendUtf8(out, code);
    });
    out += '"';
    return out;
}

std::string readableText(std::string_view bytes) {
    std::string out;
    decode(bytes, [&](char32_t code, bool control) {
        switch (code) {
        case '\n':
            out += "\\n";
            return;
        case '\r':
            out += "\\r";
            return;
        case '\t':
            out += "\\t";
            return;
        default:
            break;
        }
        if (control)
            out += hexEscape("\\x%02x", unsigned(code));
        else
            appendUtf8(out, code);
    });
    return out;
}

}  // namespace lyrovia::inspect
