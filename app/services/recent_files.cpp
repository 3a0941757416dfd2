#include "app/services/recent_files.h"

#include "platform/fs/fs.h"
#include "platform/ini/ini_file.h"

#include <QString>

namespace lyrovia::gui {
namespace {
constexpr const char* kSection = "Most Recently Used Files";
std::string key(std::size_t i) { return "mru" + std::to_string(i); }
}  // namespace

std::string settingsIniPath() { return fs::settingsFolder() + "Lyrovia.INI"; }

void promoteRecentFile(RecentFiles& list, const std::string& path) {
    if (path.empty()) return;
    const QString wanted = QString::fromStdString(path);
    std::size_t at = list.size() - 1;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (QString::fromStdString(list[i]).compare(wanted, Qt::CaseInsensitive) == 0) {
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
