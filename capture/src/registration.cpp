/*
 * Supplies the registration entries of the effect and its property page, and adds or removes them
 * in the system's records. Registering lists the effect first, then finds the library's path and
 * writes both classes with it. Removal uses the same entries, so both directions agree on the
 * identifiers.
 */
#include "capture/src/registration.h"

#include "platform/com/dmo_registration.h"
#include "platform/com/media_type.h"
#include "wavetap/wavetap.h"

#include <climits>
#include <cstdlib>
#include <dlfcn.h>

namespace lyrovia::wavetap {

using namespace lyrovia::com;

const ClassRegistration& effectRegistration() {
    static const ClassRegistration entry{CLSID_Wavetap, "CWavetap Class", "DMO.Wavetap.1", "DMO.Wavetap",
                                         "Both"};
    return entry;
}

const ClassRegistration& pageRegistration() {
    static const ClassRegistration entry{CLSID_WavetapPropertyPage, "CWavetapProp Class", "DMO.WavetapProp.1",
                                         "DMO.WavetapProp", "Both"};
    return entry;
}

std::string ownLibraryPath() {
    Dl_info info{};
    // Looking up the address of this very function yields the library that contains it, not the
    // host program.
    if (!::dladdr(reinterpret_cast<void*>(&ownLibraryPath), &info) || !info.dli_fname) return {};
    char resolved[PATH_MAX];
    // The loader may report a relative or linked name; the registered path has to work from any
    // working directory.
    if (!::realpath(info.dli_fname, resolved)) return {};
    return resolved;
}

HResult registerWavetap() {
    const DmoTypePair pcm{MEDIATYPE_Audio, MEDIASUBTYPE_PCM};
    dmoRegister("Wavetap", CLSID_Wavetap, DMOCATEGORY_AUDIO_EFFECT, 0, {pcm}, {pcm});
    const std::string path = ownLibraryPath();
    if (path.empty()) return SELFREG_E_CLASS;
    for (const ClassRegistration* entry : {&effectRegistration(), &pageRegistration()}) {
        HResult hr = registerClass(*entry, path);
        if (failed(hr)) return hr;
    }
    return S_OK;
}

HResult unregisterWavetap() {
    dmoUnregister(CLSID_Wavetap, DMOCATEGORY_AUDIO_EFFECT);
    unregisterClass(effectRegistration());
    unregisterClass(pageRegistration());
    return S_OK;
}

}  // namespace lyrovia::wavetap
