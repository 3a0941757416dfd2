/*
 * Turns a class id into a live object: the registry gives the library's path, the library is
 * loaded or found in the list, and its exported function gives the factory that makes the object.
 * The list of loaded libraries is shared by all threads under one mutex, and each path has one
 * handle in it until freeUnusedLibraries drops it.
 */
#include "platform/com/create_instance.h"

#include "platform/registry/registry.h"

#include <dlfcn.h>
#include <mutex>
#include <vector>

namespace lyrovia::com {

namespace {

struct LoadedLibrary {
    std::string path;
    void* handle;
};

std::mutex librariesMutex;
std::vector<LoadedLibrary>& loadedLibraries() {
    // Allocated once and not deleted, so the list can still be used while other static objects are
    // destroyed at exit.
    static auto* list = new std::vector<LoadedLibrary>;
    return *list;
}

void* loadLibrary(const std::string& path) {
    // Held across the search and the load, so two threads asking for the same path cannot both add
    // it.
    std::lock_guard lock(librariesMutex);
    for (const auto& lib : loadedLibraries())
        if (lib.path == path) return lib.handle;
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    // A failed load is not remembered; the next request tries again.
    if (handle) loadedLibraries().push_back({path, handle});
    return handle;
}

}  // namespace

std::string inprocServerPath(const Guid& clsid) {
    auto path = registry::getString(registry::Root::ClassesRoot,
                                    "CLSID\\" + formatGuid(clsid) + "\\InprocServer32", "");
    return path ? *path : std::string();
}

HResult getClassObject(const Guid& clsid, const Guid& iid, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    const std::string path = inprocServerPath(clsid);
    // Only a full path: a bare name would be looked up along the loader's search path, so the entry
    // would no longer say which file is run.
    if (path.empty() || path.front() != '/') return REGDB_E_CLASSNOTREG;
    void* handle = loadLibrary(path);
    if (!handle) return CO_E_DLLNOTFOUND;
    auto getObject = reinterpret_cast<DllGetClassObjectFunction>(::dlsym(handle, "DllGetClassObject"));
    if (!getObject) return CO_E_ERRORINDLL;
    return getObject(clsid, iid, object);
}

HResult createInstance(const Guid& clsid, IUnknown* outer, const Guid& iid, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    // An outer object must first get the inner one's own IUnknown, so any other interface is
    // refused before a library is loaded.
    if (outer && iid != IID_IUnknown) return CLASS_E_NOAGGREGATION;
    ComPtr<IClassFactory> factory;
    HResult hr = getClassObject(clsid, IID_IClassFactory, factory.putVoid());
    if (failed(hr)) return hr;
    return factory->CreateInstance(outer, iid, object);
}

void freeUnusedLibraries() {
    std::lock_guard lock(librariesMutex);
    auto& list = loadedLibraries();
    for (auto it = list.begin(); it != list.end();) {
        auto canUnload = reinterpret_cast<DllCanUnloadNowFunction>(::dlsym(it->handle, "DllCanUnloadNow"));
        // A library without the export stays loaded.
        if (canUnload && canUnload() == S_OK) {
            ::dlclose(it->handle);
            it = list.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace lyrovia::com
