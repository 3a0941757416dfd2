// Gives each test its own settings and temporary folders, so tests never touch the user's files.
#pragma once

#include "platform/fs/fs.h"
#include "platform/registry/registry.h"
#include "platform/tests/temp_folder.h"

#include <cstdlib>
#include <set>
#include <string>

namespace lyrovia::testing {

// A private folder that is also the settings folder (XDG_CONFIG_HOME) of the test.
class ScratchFolder : public TempFolder {
public:
    ScratchFolder() { ::setenv("XDG_CONFIG_HOME", (path() + "/config").c_str(), 1); }
};

// The keys of a registry root with their values, one entry per key, in no particular order: registering
// again may move keys, so tests compare these rather than the file.
inline std::multiset<std::string> registryEntries(registry::Root root) {
    const std::string text = fs::readFile(registry::storePath(root)).value_or("");
    std::multiset<std::string> entries;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find("\n\n", start);
        if (end == std::string::npos) end = text.size();
        entries.insert(text.substr(start, end - start));
        start = end + 2;
    }
    return entries;
}

}  // namespace lyrovia::testing
