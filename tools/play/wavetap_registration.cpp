/*
 * Makes the effect's class available by loading its library and calling the registration function
 * it exports. The constructor does this only if the class has no server path yet, and leaves a
 * reason in error_ if a step fails. The destructor undoes only what this object did.
 */
#include "tools/play/wavetap_registration.h"

#include "platform/com/create_instance.h"
#include "wavetap/wavetap.h"

#include <dlfcn.h>
#include <filesystem>
#include <system_error>

using namespace lyrovia;

namespace {
std::string programFolder() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string(".") : exe.parent_path().string();
}
}  // namespace

WavetapRegistration::WavetapRegistration() {
    if (!com::inprocServerPath(wavetap::CLSID_Wavetap).empty()) return;
    const std::string path = programFolder() + "/" + wavetap::kLibraryFileName;
    library_ = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library_) {
        const char* why = ::dlerror();
        error_ = "cannot load " + path + ": " + (why ? why : "unknown error");
        return;
    }
    auto registerServer =
        reinterpret_cast<com::DllRegisterServerFunction>(::dlsym(library_, "DllRegisterServer"));
    if (!registerServer) {
        error_ = path + " has no DllRegisterServer";
        // library_ stays set on this failure and the next, so the destructor still closes it.
        return;
    }
    const com::HResult hr = registerServer();
    if (com::failed(hr)) {
        char code[16];
        std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(hr));
        error_ = "registering " + path + " failed (" + code + ")";
        return;
    }
    // Set last, so that a failed registration is never followed by an unregister call.
    registeredHere_ = true;
}

WavetapRegistration::~WavetapRegistration() {
    // The unregister function lives in the library, so it has to run before dlclose.
    if (registeredHere_)
        if (auto unregisterServer =
                reinterpret_cast<com::DllRegisterServerFunction>(::dlsym(library_, "DllUnregisterServer")))
            unregisterServer();
    if (library_) ::dlclose(library_);
}
