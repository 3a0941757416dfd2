// Gives each test its own settings and temporary folders, so tests never touch the user's files.
#pragma once

#include "platform/fs/fs.h"
#include "platform/registry/registry.h"

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <unistd.h>

namespace lyrovia::testing {

class ScratchFolder {
public:
    ScratchFolder() {
        std::string templ = (std::filesystem::temp_directory_path() / "lyrovia-test-XXXXXX").string();
        path_ = ::mkdtemp(templ.data());
        ::setenv("XDG_CONFIG_HOME", (path_ + "/config").c_str(), 1);
    }
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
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
