/*
 * Turns a vector of paths into numbered INI keys and back; both directions rely on a numbering
 * without gaps.
 */
#include "app/burn/burn_list_file.h"

#include "platform/ini/ini_file.h"

namespace lyrovia::burnwindow {

bool saveBurnList(const std::string& file, const std::vector<std::string>& paths) {
    // Clearing the section first keeps old entries out of a shorter list: two paths saved over
    // five would otherwise leave keys "2" to "4" behind.
    ini::eraseSection(file, kBurnListSection);
    for (std::size_t i = 0; i < paths.size(); ++i)
        if (!ini::writeString(file, kBurnListSection, std::to_string(i), paths[i])) return false;
    return true;
}

std::vector<std::string> readBurnList(const std::string& file) {
    std::vector<std::string> paths;
    const int count = ini::keyCount(file, kBurnListSection);
    for (int i = 0; i < count; ++i) {
        std::string path = ini::readString(file, kBurnListSection, std::to_string(i), "");
        if (!path.empty()) paths.push_back(std::move(path));
    }
    return paths;
}

}  // namespace lyrovia::burnwindow
