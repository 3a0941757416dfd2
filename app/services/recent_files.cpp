#include "app/services/recent_files.h"

#include "platform/ini/ini_file.h"

#include <filesystem>
#include <system_error>

namespace lyrovia::gui {
namespace {
constexpr const char* kSection = "Most Recently Used Files";
std::string key(std::size_t i) { return "mru" + std::to_string(i); }
}  // namespace

std::string recentFileEntry(const std::string& path) {
    if (path.empty()) return path;
    std::error_code error;
    std::filesystem::path entry = std::filesystem::absolute(path, error);
    if (!error) entry = std::filesystem::weakly_canonical(entry, error);
    return error ? path : entry.string();
}

void promoteRecentFile(RecentFiles& list, const std::string& path) {
    if (path.empty()) return;
    std::size_t at = list.size() - 1;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i] == path) {
            at = i;
            break;
        }
    for (std::size_t i = at; i > 0; --i)
        list[i] = list[i - 1];
    list[0] = path;
}

RecentFiles readRecentFiles(const std::string& iniPath) {
    RecentFiles list;
    for (std::size_t i = 0; i < list.size(); ++i)
        list[i] = ini::readString(iniPath, kSection, key(i), "");
    return list;
}

void writeRecentFiles(const std::string& iniPath, const RecentFiles& list) {
    for (std::size_t i = 0; i < list.size(); ++i)
        ini::writeString(iniPath, kSection, key(i), list[i]);
}

}  // namespace lyrovia::gui
