#include "text_encoding.h"

#include "song/text_encoding.h"

#include <cstdio>

namespace lyrovia::inspect {

namespace {

// Writes the display text of bytes (as the lyrics panel reads it: UTF-8 when valid, else Windows-1252),
// with the named escapes and control characters in the given hexadecimal form.
std::string escaped(std::string_view bytes, const char* controlFormat, bool escapeQuotes) {
    std::string out;
    for (char c : song::lyricTextToUtf8(bytes)) {
        switch (c) {
        case '\n':
            out += "\\n";
            continue;
        case '\r':
            out += "\\r";
            continue;
        case '\t':
            out += "\\t";
            continue;
        case '"':
        case '\\':
            if (escapeQuotes) out += '\\';
            out += c;
            continue;
        default:
            break;
        }
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, controlFormat, unsigned(byte));
            out += buffer;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

std::string jsonString(std::string_view bytes) { return "\"" + escaped(bytes, "\\u%04x", true) + "\""; }

std::string readableText(std::string_view bytes) { return escaped(bytes, "\\x%02x", false); }

}  // namespace lyrovia::inspect
