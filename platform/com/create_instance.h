// Creating objects by class id from registered in-process servers: the class's
// "CLSID\{...}\InprocServer32" entry under our ClassesRoot names the library, which is loaded once and
// asked for the class factory through its exported DllGetClassObject.
//
// Libraries stay loaded while objects of theirs may live; freeUnusedLibraries unloads those that say
// they can go. All functions are thread-safe, block on file I/O and library loading, and are not
// real-time safe.
#pragma once

#include "platform/com/unknown.h"

#include <string>

namespace lyrovia::com {

// The exports every in-process server library offers.
using DllGetClassObjectFunction = HResult (*)(const Guid& clsid, const Guid& iid, void** object);
using DllCanUnloadNowFunction = HResult (*)();
using DllRegisterServerFunction = HResult (*)();

// The class factory of clsid, asked for iid. REGDB_E_CLASSNOTREG when the class has no usable entry
// (missing, or not an absolute path), CO_E_DLLNOTFOUND when the library does not load,
// CO_E_ERRORINDLL when it lacks DllGetClassObject; otherwise the library's own answer.
HResult getClassObject(const Guid& clsid, const Guid& iid, void** object);

// A new object of clsid (aggregated in outer when given), asked for iid.
HResult createInstance(const Guid& clsid, IUnknown* outer, const Guid& iid, void** object);
inline HResult createInstance(const Guid& clsid, const Guid& iid, void** object) {
    return createInstance(clsid, nullptr, iid, object);
}

// Unloads every library loaded here whose DllCanUnloadNow answers S_OK.
void freeUnusedLibraries();

// The library registered for clsid, or empty.
std::string inprocServerPath(const Guid& clsid);

}  // namespace lyrovia::com
