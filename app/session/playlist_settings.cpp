#include "app/session/playlist_settings.h"

#include "platform/registry/registry.h"

namespace lyrovia::gui {
namespace {
constexpr const char* kPreferences = "Software\\Tolvane\\Lyrovia\\Preferences";
constexpr auto kUser = registry::Root::CurrentUser;
}  // namespace

PlaylistSettings readPlaylistSettings() {
    registry::createKey(kUser, kPreferences);
    PlaylistSettings settings;
    settings.lastPlaylist = registry::getString(kUser, kPreferences, "LASTPLAYLIST").value_or("");
    settings.showPath = registry::getString(kUser, kPreferences, "SHOWPATH").value_or("0") == "1";
    return settings;
}

void writePlaylistSettings(const PlaylistSettings& settings) {
    registry::setString(kUser, kPreferences, "LASTPLAYLIST", settings.lastPlaylist);
    registry::setString(kUser, kPreferences, "SHOWPATH", settings.showPath ? "1" : "0");
}

}  // namespace lyrovia::gui
