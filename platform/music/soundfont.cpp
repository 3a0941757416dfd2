#include "platform/music/soundfont.h"

#include <cstdlib>
#include <mutex>
#include <unistd.h>

namespace lyrovia::music {

namespace {
std::mutex settingMutex;
std::string setting;

bool readable(const std::string& path) { return !path.empty() && ::access(path.c_str(), R_OK) == 0; }
}  // namespace

void setSoundfontSetting(const std::string& path) {
    std::lock_guard lock(settingMutex);
    setting = path;
}

std::string findSoundfont() {
    {
        std::lock_guard lock(settingMutex);
        if (readable(setting)) return setting;
    }
    if (const char* env = std::getenv("LYROVIA_SOUNDFONT"); env && readable(env)) return env;
    for (const char* path : {"/usr/share/sounds/sf2/default-GM.sf2", "/usr/share/sounds/sf2/FluidR3_GM.sf2",
                             "/usr/share/soundfonts/default.sf2", "/usr/share/sounds/sf2/TimGM6mb.sf2"})
        if (readable(path)) return path;
    return {};
}

}  // namespace lyrovia::music
