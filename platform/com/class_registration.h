// The registration entries of one class of an in-process server, under our ClassesRoot:
//   <progId>                    = className, CLSID = {clsid}
//   <versionIndependentProgId>  = className, CLSID = {clsid}, CurVer = <progId>
//   CLSID\{clsid}               = className, ProgID, VersionIndependentProgID,
//                                 InprocServer32 = <library path> with ThreadingModel
// Registering replaces the class's key as a whole, so registering again leaves one set of entries.
// Thread-safe; blocks on file I/O; not real-time safe.
#pragma once

#include "platform/com/guid.h"
#include "platform/com/result.h"

#include <string>

namespace lyrovia::com {

struct ClassRegistration {
    Guid clsid;
    std::string className;
    std::string progId;
    std::string versionIndependentProgId;
    std::string threadingModel;
};

// S_OK, or SELFREG_E_CLASS when an entry cannot be written.
HResult registerClass(const ClassRegistration& entry, const std::string& libraryPath);
// Removes the two program-identifier keys and the class's key; the "CLSID" key itself stays.
// S_OK, or SELFREG_E_CLASS when an entry cannot be removed.
HResult unregisterClass(const ClassRegistration& entry);

}  // namespace lyrovia::com
