#include "app/preferences/temp_folder.h"

#include "platform/fs/fs.h"
#include "platform/registry/registry.h"

namespace lyrovia::gui {

std::string TempFolderSetting() {
    return registry::getString(registry::Root::CurrentUser, kPreferencesKey, kTempPathValue).value_or("");
}

std::string SystemTempFolder() { return fs::tempFolder(); }

std::string GetTempFolder() {
    std::string folder = TempFolderSetting();
    if (folder.empty()) return SystemTempFolder();
    if (folder.back() != '/') folder += '/';
    return folder;
}

bool SetTempFolderSetting(const std::string& folder) {
    return registry::setString(registry::Root::CurrentUser, kPreferencesKey, kTempPathValue, folder);
}

}  // namespace lyrovia::gui
