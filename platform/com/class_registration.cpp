/*
 * Writes and removes the registry entries that lead from a program identifier to a class id and
 * from there to the library. Both functions build the same key names from the entry, so
 * unregistering needs the same identifiers and class id that were registered.
 */
#include "platform/com/class_registration.h"

#include "platform/registry/registry.h"

namespace lyrovia::com {

namespace {
constexpr auto kRoot = registry::Root::ClassesRoot;

bool writeProgId(const std::string& progId, const ClassRegistration& entry, const std::string& clsidText) {
    return registry::setString(kRoot, progId, "", entry.className) &&
           registry::setString(kRoot, progId + "\\CLSID", "", clsidText);
}
}  // namespace

HResult registerClass(const ClassRegistration& entry, const std::string& libraryPath) {
    const std::string clsidText = formatGuid(entry.clsid);
    const std::string classKey = "CLSID\\" + clsidText;
    // The chain ends at the first failure, and what was written before it stays. The class key is
    // deleted before its values are set, so that no old subkey survives.
    bool ok =
        writeProgId(entry.progId, entry, clsidText) &&
        writeProgId(entry.versionIndependentProgId, entry, clsidText) &&
        registry::setString(kRoot, entry.versionIndependentProgId + "\\CurVer", "", entry.progId) &&
        registry::deleteKey(kRoot, classKey) && registry::setString(kRoot, classKey, "", entry.className) &&
        registry::setString(kRoot, classKey + "\\ProgID", "", entry.progId) &&
        registry::setString(kRoot, classKey + "\\VersionIndependentProgID", "",
                            entry.versionIndependentProgId) &&
        registry::setString(kRoot, classKey + "\\InprocServer32", "", libraryPath) &&
        registry::setString(kRoot, classKey + "\\InprocServer32", "ThreadingModel", entry.threadingModel);
    return ok ? S_OK : SELFREG_E_CLASS;
}

HResult unregisterClass(const ClassRegistration& entry) {
    bool ok = registry::deleteKey(kRoot, entry.progId);
    // The deletion stands before "&& ok" so that it is tried even after an earlier one failed.
    ok = registry::deleteKey(kRoot, entry.versionIndependentProgId) && ok;
    ok = registry::deleteKey(kRoot, "CLSID\\" + formatGuid(entry.clsid)) && ok;
    return ok ? S_OK : SELFREG_E_CLASS;
}

}  // namespace lyrovia::com
