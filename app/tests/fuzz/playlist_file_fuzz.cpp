// Playlist text of any shape: the list's values are read without a fault, and a list written back from
// them reads back the same.
#include "app/session/playlist_file.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto values = lyrovia::gui::playlistEntries(text);
    if (!values) return 0;
    // Values the file format can carry as they are: no line break, no blanks or quotes at either end.
    std::vector<std::string> kept;
    for (const std::string& v : *values) {
        if (v.empty() || v.find_first_of("\r\n") != std::string::npos) continue;
        const unsigned char first = v.front(), last = v.back();
        if (std::isspace(first) || std::isspace(last) || first == '"' || first == '\'') continue;
        kept.push_back(v);
    }
    const auto again = lyrovia::gui::playlistEntries(lyrovia::gui::playlistText(text, kept));
    if (!again || *again != kept) std::abort();
    return 0;
}
