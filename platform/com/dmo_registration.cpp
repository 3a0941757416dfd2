/*
 * Keeps a registry catalogue of media objects in two places: a key per object with its name, flags
 * and type lists, and an entry under its category that makes it findable. dmoEnum walks the
 * category and reads the details of each object through dmoGetInfo, so an object needs both places
 * to be listed. Type lists are stored as numbered subkeys, written by writeTypes and read back by
 * readTypes.
 */
#include "platform/com/dmo_registration.h"

#include "platform/registry/registry.h"

namespace lyrovia::com {

namespace {
constexpr auto kRoot = registry::Root::ClassesRoot;
const std::string kObjects = "DirectShow\\MediaObjects";

std::string objectKey(const Guid& clsid) { return kObjects + "\\" + formatGuid(clsid); }
std::string categoryKey(const Guid& category) { return kObjects + "\\Categories\\" + formatGuid(category); }

bool writeTypes(const std::string& key, const std::vector<DmoTypePair>& types) {
    for (std::size_t i = 0; i < types.size(); ++i) {
        // The position in the list names the subkey: the first input type goes to InputTypes\0,
        // the second to InputTypes\1.
        const std::string typeKey = key + "\\" + std::to_string(i);
        if (!registry::setString(kRoot, typeKey, "Major", formatGuid(types[i].major)) ||
            !registry::setString(kRoot, typeKey, "Subtype", formatGuid(types[i].subtype)))
            return false;
    }
    return true;
}

std::vector<DmoTypePair> readTypes(const std::string& key) {
    std::vector<DmoTypePair> types;
    for (const auto& sub : registry::subkeys(kRoot, key)) {
        auto major = registry::getString(kRoot, key + "\\" + sub, "Major");
        auto subtype = registry::getString(kRoot, key + "\\" + sub, "Subtype");
        auto majorGuid = major ? parseGuid(*major) : std::nullopt;
        auto subGuid = subtype ? parseGuid(*subtype) : std::nullopt;
        // A pair with a missing or unreadable half is dropped, and the rest of the list is still
        // returned.
        if (majorGuid && subGuid) types.push_back({*majorGuid, *subGuid});
    }
    return types;
}
}  // namespace

HResult dmoRegister(const std::string& name, const Guid& clsid, const Guid& category, std::uint32_t flags,
                    const std::vector<DmoTypePair>& inputTypes, const std::vector<DmoTypePair>& outputTypes) {
    const std::string key = objectKey(clsid);
    // The old key goes first; otherwise a shorter new type list would leave higher-numbered pairs
    // of the old one. The category entry comes last, so an object is not added to the category
    // until its details are complete.
    bool ok =
        registry::deleteKey(kRoot, key) && registry::setString(kRoot, key, "", name) &&
        registry::setInteger(kRoot, key, "Flags", flags) &&
        registry::createKey(kRoot, key + "\\InputTypes") && writeTypes(key + "\\InputTypes", inputTypes) &&
        registry::createKey(kRoot, key + "\\OutputTypes") && writeTypes(key + "\\OutputTypes", outputTypes) &&
        registry::setString(kRoot, categoryKey(category) + "\\" + formatGuid(clsid), "", name);
    return ok ? S_OK : E_FAIL;
}

HResult dmoUnregister(const Guid& clsid, const Guid& category) {
    const std::string inCategory = categoryKey(category) + "\\" + formatGuid(clsid);
    // Has to be asked before the deletions, as it decides between S_OK and S_FALSE. Either place
    // counts, so a half-removed object still gives S_OK.
    bool existed = registry::keyExists(kRoot, objectKey(clsid)) || registry::keyExists(kRoot, inCategory);
    bool ok = registry::deleteKey(kRoot, inCategory);
    ok = registry::deleteKey(kRoot, objectKey(clsid)) && ok;
    if (!ok) return E_FAIL;
    return existed ? S_OK : S_FALSE;
}

std::optional<DmoInfo> dmoGetInfo(const Guid& clsid) {
    const std::string key = objectKey(clsid);
    auto name = registry::getString(kRoot, key, "");
    // The key's default value marks an object as registered; missing flags merely read as 0.
    if (!name) return std::nullopt;
    DmoInfo info;
    info.clsid = clsid;
    info.name = *name;
    info.flags = registry::getInteger(kRoot, key, "Flags").value_or(0);
    info.inputTypes = readTypes(key + "\\InputTypes");
    info.outputTypes = readTypes(key + "\\OutputTypes");
    return info;
}

std::vector<DmoInfo> dmoEnum(const Guid& category) {
    std::vector<DmoInfo> list;
    for (const auto& sub : registry::subkeys(kRoot, categoryKey(category))) {
        auto clsid = parseGuid(sub);
        if (!clsid) continue;
        // A category entry whose object key has no name is skipped.
        if (auto info = dmoGetInfo(*clsid)) list.push_back(std::move(*info));
    }
    return list;
}

}  // namespace lyrovia::com
