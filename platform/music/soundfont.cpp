/*
 * Picks the path of the soundfont to load and keeps the user's choice in the registry.
 * findSoundfont asks one source after another and takes the first acceptable path. The
 * process-wide setting only has to be readable, while the other candidates must pass
 * soundfontFileProblem, which looks at the first twelve bytes. installedSoundfonts goes by
 * extension and file type alone, so a file it lists may still fail that check.
 */
#include "platform/music/soundfont.h"

#include "platform/registry/program_keys.h"
#include "platform/registry/registry.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <unistd.h>

namespace lyrovia::music {

namespace {
// Guards setting between setSoundfontSetting and findSoundfont.
std::mutex settingMutex;
std::string setting;

constexpr const char* kStandardSoundfonts[] = {
    "/usr/share/sounds/sf2/default-GM.sf2", "/usr/share/sounds/sf2/FluidR3_GM.sf2",
    "/usr/share/soundfonts/default.sf2", "/usr/share/sounds/sf2/TimGM6mb.sf2"};

bool usable(const std::string& path) { return !path.empty() && soundfontFileProblem(path).empty(); }

bool soundfontName(const std::filesystem::path& path) {
    std::string ext = path.extension().string();
    // tolower is undefined for negative values, which a plain char can hold for non-ASCII bytes,
    // hence unsigned char.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".sf2" || ext == ".sf3";
}
}  // namespace

void setSoundfontSetting(const std::string& path) {
    std::lock_guard lock(settingMutex);
    setting = path;
}

std::string savedSoundfont() {
    return registry::getString(registry::Root::CurrentUser, registry::kPreferencesKey, kSoundfontSettingValue)
        .value_or("");
}

bool saveSoundfont(const std::string& path) {
    // If the delete reports false, the call still succeeds when no choice reads back, since the
    // default then applies anyway.
    if (path.empty())
        return registry::deleteValue(registry::Root::CurrentUser, registry::kPreferencesKey,
                                     kSoundfontSettingValue) ||
               savedSoundfont().empty();
    return registry::setString(registry::Root::CurrentUser, registry::kPreferencesKey, kSoundfontSettingValue,
                               path);
}

std::string soundfontFileProblem(const std::string& path) {
    std::error_code ec;
    // With ec a failed lookup gives false instead of throwing; a folder is refused here too.
    if (path.empty() || !std::filesystem::is_regular_file(path, ec))
        return "The file " + path + " does not exist.";
    std::ifstream in(path, std::ios::binary);
    if (!in) return "The file " + path + " cannot be read.";
    // Bytes 0-3 are the RIFF tag, 4-7 the chunk size, which is not checked, and 8-11 the form
    // type.
    char head[12] = {};
    // Shorter than a soundfont's first chunk header: no soundfont either.
    if (!in.read(head, sizeof head) || std::string(head, 4) != "RIFF" || std::string(head + 8, 4) != "sfbk")
        return "The file " + path + " is not a soundfont.";
    return {};
}

std::string defaultSoundfont() {
    for (const char* path : kStandardSoundfonts)
        if (usable(path)) return path;
    return {};
}

std::vector<std::string> soundfontFolders() {
    std::vector<std::string> folders = {"/usr/share/sounds/sf2", "/usr/share/sounds/sf3",
                                        "/usr/share/soundfonts", "/usr/local/share/soundfonts"};
    // A variable set to nothing counts as unset. With only HOME=/home/u the folder is
    // /home/u/.local/share/soundfonts.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data)
        folders.push_back(std::string(data) + "/soundfonts");
    else if (const char* home = std::getenv("HOME"); home && *home)
        folders.push_back(std::string(home) + "/.local/share/soundfonts");
    return folders;
}

std::vector<std::string> installedSoundfonts(const std::vector<std::string>& folders) {
    std::vector<std::string> found;
    for (const std::string& folder : folders) {
        std::error_code ec;
        std::vector<std::string> here;
        // A folder that cannot be opened gives an empty range and so adds nothing.
        for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
            if (soundfontName(entry.path()) && entry.is_regular_file(ec))
                here.push_back(entry.path().string());
        // Directory order is unspecified. Sorting each folder by itself keeps the folders' own
        // order, which decides the name a duplicate is listed under.
        std::sort(here.begin(), here.end());
        found.insert(found.end(), here.begin(), here.end());
    }
    std::vector<std::string> listed;
    std::set<std::string> files;
    for (const std::string& path : found) {
        std::error_code ec;
        // canonical follows links, so a link and its target give the same key and the later path
        // is dropped. If it fails, the path itself is the key.
        const auto real = std::filesystem::canonical(path, ec);
        if (files.insert(ec ? path : real.string()).second) listed.push_back(path);
    }
    return listed;
}

std::string findSoundfont() {
    {
        // A tool's own choice is taken as it is, so that a file that is no soundfont is reported.
        std::lock_guard lock(settingMutex);
        if (!setting.empty() && ::access(setting.c_str(), R_OK) == 0) return setting;
    }
    if (const char* env = std::getenv("LYROVIA_SOUNDFONT"); env && usable(env)) return env;
    if (const std::string saved = savedSoundfont(); usable(saved)) return saved;
    return defaultSoundfont();
}

}  // namespace lyrovia::music
