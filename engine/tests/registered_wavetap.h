// The built capture effect plug-in registered under a scratch ClassesRoot, as the program registers it
// at start.
#pragma once

#include "platform/com/create_instance.h"
#include "platform/tests/test_env.h"

#include <dlfcn.h>
#include <string>

class RegisteredWavetap {
public:
    RegisteredWavetap() {
        library_ =
            ::dlopen((std::string(LYROVIA_PROGRAM_DIR) + "/libWavetap.so").c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!library_) return;
        auto reg =
            reinterpret_cast<lyrovia::com::DllRegisterServerFunction>(::dlsym(library_, "DllRegisterServer"));
        ok_ = reg && lyrovia::com::succeeded(reg());
    }
    ~RegisteredWavetap() {
        lyrovia::com::freeUnusedLibraries();
        if (library_) ::dlclose(library_);
    }
    RegisteredWavetap(const RegisteredWavetap&) = delete;
    RegisteredWavetap& operator=(const RegisteredWavetap&) = delete;
    bool ok() const { return ok_; }

private:
    lyrovia::testing::ScratchFolder scratch_;
    void* library_ = nullptr;
    bool ok_ = false;
};
