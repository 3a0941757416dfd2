#include "app/services/capture_registration.h"

#include "app/services/program_folder.h"
#include "app/services/prompt_service.h"
#include "platform/com/create_instance.h"
#include "platform/messages/trace.h"
#include "wavetap/wavetap.h"

#include <dlfcn.h>

namespace lyrovia::gui {
namespace {

bool runEntry(const char* entry, const std::string& caption) {
    void* library = dlopen((programFolder() + wavetap::kLibraryFileName).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        messages::tracef("capture effect: %s", dlerror());
        prompts().message(0,
                          "Failed to locate Wavetap.dll library, reinstalling the application may fix the "
                          "problem",
                          caption, messages::MB_OK | messages::MB_ICONERROR);
        return false;
    }
    if (auto run = reinterpret_cast<com::DllRegisterServerFunction>(dlsym(library, entry)))
        run();
    else
        messages::tracef("capture effect: no %s", entry);
    dlclose(library);
    return true;
}

}  // namespace

bool RegisterCaptureEffect(const std::string& caption) { return runEntry("DllRegisterServer", caption); }

bool UnregisterCaptureEffect(const std::string& caption) { return runEntry("DllUnregisterServer", caption); }

}  // namespace lyrovia::gui
