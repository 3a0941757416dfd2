/*
 * Loads and stores the two playlist settings as string values under one key of the current user's
 * registry, with the flag held as "1" or "0".
 */
#include "app/session/playlist_settings.h"

#include "platform/registry/program_keys.h"
#include "platform/registry/registry.h"

namespace lyrovia::gui {
namespace {
constexpr auto kUser = registry::Root::CurrentUser;
}  // namespace

PlaylistSettings readPlaylistSettings() {
    registry::createKey(kUser, registry::kPreferencesKey);
    PlaylistSettings settings;
    settings.lastPlaylist =
        registry::getString(kUser, registry::kPreferencesKey, "LASTPLAYLIST").value_or("");
    // Only the exact text "1" gives true; a missing value or other text, such as "true", gives
    // false.
    settings.showPath =
        registry::getString(kUser, registry::kPreferencesKey, "SHOWPATH").value_or("0") == "1";
    return settings;
}

void writePlaylistSettings(const PlaylistSettings& settings) {
    registry::setString(kUser, registry::kPreferencesKey, "LASTPLAYLIST", settings.lastPlaylist);
    registry::setString(kUser, registry::kPreferencesKey, "SHOWPATH", settings.showPath ? "1" : "0");
}

}  // namespace lyrovia::gui
