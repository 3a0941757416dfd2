/*
 * Answers for the factory's interfaces and passes creation to the function it was given, while
 * server locks are counted in the shared module.
 */
#include "platform/com/class_factory.h"

namespace lyrovia::com {

HResult ClassFactory::QueryInterface(const Guid& iid, void** object) {
    if (!object) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IClassFactory) {
        *object = static_cast<IClassFactory*>(this);
        // No AddRef is needed first, because the factory's count is fixed.
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

HResult ClassFactory::CreateInstance(IUnknown* outer, const Guid& iid, void** object) {
    return create_(&module_, outer, iid, object);
}

HResult ClassFactory::LockServer(bool lock) {
    if (lock)
        module_.lock();
    else
        module_.unlock();
    return S_OK;
}

}  // namespace lyrovia::com
