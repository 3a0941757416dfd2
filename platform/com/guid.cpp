/*
 * Writes a Guid as braced text that parseGuid can read back.
 */
#include "platform/com/guid.h"

#include <cstdio>

namespace lyrovia::com {

std::string formatGuid(const Guid& g, bool upperCase) {
    const char* pattern = upperCase ? "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}"
                                    : "{%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x}";
    // 36 characters and two braces make 38; the last place is for the terminator.
    char text[39];
    std::snprintf(text, sizeof text, pattern, unsigned(g.data1), unsigned(g.data2), unsigned(g.data3),
                  g.data4[0], g.data4[1], g.data4[2], g.data4[3], g.data4[4], g.data4[5], g.data4[6],
                  g.data4[7]);
    return text;
}

}  // namespace lyrovia::com
