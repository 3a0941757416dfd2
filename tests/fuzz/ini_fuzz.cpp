// Parses arbitrary text as an INI file; a parsed document must serialise to text that parses to the same
// sections and keys.
#include "platform/ini/ini_file.h"

#include <cstdint>
#include <cstdlib>
#include <string>

using lyrovia::ini::IniDocument;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    IniDocument doc = IniDocument::parse(text);
    IniDocument again = IniDocument::parse(doc.serialize());
    if (doc.sections() != again.sections()) std::abort();
    for (const auto& s : doc.sections()) {
        if (doc.keys(s) != again.keys(s)) std::abort();
        if (doc.entries(s).size() != doc.keys(s).size()) std::abort();
        for (const auto& k : doc.keys(s))
            if (doc.get(s, k) != again.get(s, k)) std::abort();
    }
    doc.set("Section", "Key", "Value");
    if (doc.get("section", "key") != "Value") std::abort();
    doc.removeSection("SECTION");
    return 0;
}
