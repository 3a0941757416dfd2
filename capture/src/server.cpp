// The plug-in's four exports: class factories, the unload check and the registration entries.
#include "capture/src/capture_effect.h"
#include "capture/src/property_page.h"
#include "capture/src/registration.h"
#include "platform/com/class_factory.h"
#include "wavetap/wavetap.h"

// C linkage keeps the names unmangled, and default visibility exports them even when the library
// is built with hidden symbols, so a host can look them up by name.
#define WAVETAP_EXPORT extern "C" __attribute__((visibility("default")))

using namespace lyrovia::com;
using namespace lyrovia::wavetap;

namespace {

// Both factories and the unload check must share this one module. It is built before either
// factory finishes construction, and so is destroyed after them.
ServerModule& serverModule() {
    static ServerModule module;
    return module;
}

// Factories are made on first request; static initialisation serialises that.
ClassFactory& effectFactory() {
    static ClassFactory factory(serverModule(), &createObject<CaptureEffect>);
    return factory;
}
ClassFactory& pageFactory() {
    static ClassFactory factory(serverModule(), &createObject<WavetapPropertyPage>);
    return factory;
}

}  // namespace

// The output is cleared before the class is examined, so an unknown class leaves null rather than
// the caller's old pointer.
WAVETAP_EXPORT HResult DllGetClassObject(const Guid& clsid, const Guid& iid, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (clsid == CLSID_Wavetap) return effectFactory().QueryInterface(iid, object);
    if (clsid == CLSID_WavetapPropertyPage) return pageFactory().QueryInterface(iid, object);
    return CLASS_E_CLASSNOTAVAILABLE;
}

// S_FALSE is also a success code, so callers must compare with S_OK.
WAVETAP_EXPORT HResult DllCanUnloadNow() { return serverModule().canUnload() ? S_OK : S_FALSE; }

WAVETAP_EXPORT HResult DllRegisterServer() { return registerWavetap(); }

WAVETAP_EXPORT HResult DllUnregisterServer() { return unregisterWavetap(); }
