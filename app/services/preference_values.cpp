#include "app/services/preference_values.h"

#include "platform/registry/program_keys.h"
#include "platform/registry/registry.h"

#include <QString>

#include <string>

namespace lyrovia::gui {
int readPreference(const char* name, int fallback, bool* valid) {
    const auto text = registry::getString(registry::Root::CurrentUser, registry::kPreferencesKey, name);
    bool ok = false;
    const int v = text ? QString::fromStdString(*text).trimmed().toInt(&ok) : 0;
    if (valid) *valid = ok;
    return ok ? v : fallback;
}

void writePreference(const char* name, int value) {
    registry::setString(registry::Root::CurrentUser, registry::kPreferencesKey, name, std::to_string(value));
}

}  // namespace lyrovia::gui
