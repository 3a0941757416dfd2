#include "app/services/temp_files.h"

#include "app/preferences/temp_folder.h"
#include "app/services/temp_space.h"
#include "app/services/termination.h"
#include "platform/fs/fs.h"

#include <vector>

namespace lyrovia::gui {
namespace {
std::vector<std::string> g_files;
// Every prefix our temporary files are made with: the program's own, and the wave library's recording.
const std::vector<std::string> kOurPrefixes = {"ZL", "ZW", "tzel", "Wzel", "WW"};
}  // namespace

std::string CreateTempFile(const std::string& prefix) {
    if (programTerminating() || !EnsureTempSpace()) return {};
    std::string path = fs::createUniqueTempFile(GetTempFolder(), prefix);
    if (!path.empty()) g_files.push_back(path);
    return path;
}

void DeleteTempFiles() {
    // A file its user has deleted already is passed over.
    for (const std::string& path : g_files)
        if (fs::fileExists(path)) fs::removeFile(path);
    g_files.clear();
}

void RemoveLeftTempFiles() {
    const std::string folder = GetTempFolder();
    fs::removeLeftTempFiles(folder, kOurPrefixes);
    if (folder != fs::tempFolder()) fs::removeLeftTempFiles(fs::tempFolder(), kOurPrefixes);
}
}  // namespace lyrovia::gui
