#include "app/services/temp_folder.h"

#include "platform/fs/fs.h"
#include "platform/registry/registry.h"

namespace lyrovia::gui {

std::string GetTempFolder() {
    std::string folder =
        registry::getString(registry::Root::CurrentUser, kPreferencesKey, kTempPathValue).value_or("");
    if (folder.empty()) return fs::tempFolder();
    if (folder.back() != '/') folder += '/';
    return folder;
}

bool SetTempFolderSetting(const std::string& folder) {
    return registry::setString(registry::Root::CurrentUser, kPreferencesKey, kTempPathValue, folder);
}

}  // namespace lyrovia::gui
