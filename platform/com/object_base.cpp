/*
 * Holds the reference count and module lock that objects share. The inner unknown answers for
 * IID_IUnknown itself and asks findInterface for the rest, whose references are counted on outer_;
 * with no outer object, that is the inner unknown again.
 */
#include "platform/com/object_base.h"

namespace lyrovia::com {

ObjectBase::ObjectBase(ServerModule* module, IUnknown* outer)
    : outer_(outer ? outer : static_cast<IUnknown*>(&inner_)), module_(module) {
    if (module_) module_->lock();
}

ObjectBase::~ObjectBase() {
    if (module_) module_->unlock();
}

HResult ObjectBase::Inner::QueryInterface(const Guid& iid, void** object) {
    if (!object) return E_POINTER;
    void* found = iid == IID_IUnknown ? static_cast<IUnknown*>(this) : owner_.findInterface(iid);
    *object = found;
    if (!found) return E_NOINTERFACE;
    // Interfaces other than the inner unknown count on whoever controls the object.
    if (found == static_cast<IUnknown*>(this))
        AddRef();
    else
        owner_.outer_->AddRef();
    return S_OK;
}

std::uint32_t ObjectBase::Inner::AddRef() { return owner_.refs_.fetch_add(1, std::memory_order_relaxed) + 1; }

std::uint32_t ObjectBase::Inner::Release() {
    // Release ordering publishes this thread's writes, and acquire lets the thread that deletes
    // the object see those of the others.
    std::uint32_t left = owner_.refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) delete &owner_;
    return left;
}

}  // namespace lyrovia::com
