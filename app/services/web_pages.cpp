#include "app/services/web_pages.h"

#include "platform/registry/registry.h"

namespace lyrovia::gui {

std::string webPageAddress(const WebPage& page) {
    const auto address = registry::getString(registry::Root::CurrentUser, kSettingsKey, page.value);
    return address && !address->empty() ? *address : page.fallback;
}

}  // namespace lyrovia::gui
