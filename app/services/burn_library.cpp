#include "app/services/burn_library.h"

#include "app/services/program_folder.h"
#include "platform/messages/trace.h"

#include <dlfcn.h>

namespace lyrovia::gui {
namespace {

BurnExports g_exports;
void* g_library = nullptr;

template <typename Pointer> bool bind(Pointer& slot, const char* name) {
    slot = reinterpret_cast<Pointer>(dlsym(g_library, name));
    if (!slot) messages::tracef("burn library export %s is missing", name);
    return slot != nullptr;
}

}  // namespace

BurnExports& burnLibrary() { return g_exports; }

bool BindBurnLibraries() {
    if (g_library) return true;
    g_library = dlopen((programFolder() + kBurnLibraryName).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!g_library) {
        messages::tracef("burn library: %s", dlerror());
        return false;
    }
    BurnExports& e = g_exports;
    bool all = true;
    all &= bind(e.StartDeviceEnumerationXP, "StartDeviceEnumerationXP");
    all &= bind(e.GetNextDeviceInfoXP, "GetNextDeviceInfoXP");
    all &= bind(e.EndDeviceEnumerationXP, "EndDeviceEnumerationXP");
    all &= bind(e.SetActiveDiskRecorderXP, "SetActiveDiskRecorderXP");
    all &= bind(e.GetCDInfo, "GetCDInfo");
    all &= bind(e.IsCDBurningXPPossible, "IsCDBurningXPPossible");
    all &= bind(e.StartCDBurningXP, "StartCDBurningXP");
    all &= bind(e.GetCDBurningStatusXP, "GetCDBurningStatusXP");
    all &= bind(e.StopCDBurningXP, "StopCDBurningXP");
    all &= bind(e.StartKeepingTrackOfFiles, "StartKeepingTrackOfFiles");
    all &= bind(e.AddToBeBurned, "AddToBeBurned");
    all &= bind(e.CheckAndGetModifiedFileName, "CheckAndGetModifiedFileName");
    all &= bind(e.StopKeepingTrackOfFiles, "StopKeepingTrackOfFiles");
    if (!all) FreeBurnLibraries();
    return all;
}

void FreeBurnLibraries() {
    if (g_library) dlclose(g_library);
    g_library = nullptr;
    g_exports = BurnExports{};
}

}  // namespace lyrovia::gui
