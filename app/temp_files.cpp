#include "app/temp_files.h"

#include "platform/fs/fs.h"

#include <vector>

namespace lyrovia::gui {
namespace {
std::vector<std::string> g_files;
}

std::string CreateTempFile(const std::string& prefix) {
    std::string path = fs::createUniqueTempFile(fs::tempFolder(), prefix);
    if (!path.empty()) g_files.push_back(path);
    return path;
}

void DeleteTempFiles() {
    for (const std::string& path : g_files)
        if (fs::fileExists(path)) fs::removeFile(path);
    g_files.clear();
}

}  // namespace lyrovia::gui
