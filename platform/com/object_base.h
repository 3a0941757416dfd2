// Reference counting, interface lookup and aggregation for component objects.
//
// An object derives from ObjectBase and from its interfaces, puts LYROVIA_COM_DELEGATING_UNKNOWN in its
// class body and answers findInterface. Alone, the object's IUnknown methods act on its own count; when
// aggregated, they go to the outer object, and only the inner unknown (innerUnknown(), handed to the
// outer object at creation) acts on the object's own count and identity.
#pragma once

#include "platform/com/server_module.h"
#include "platform/com/unknown.h"

#include <atomic>
#include <new>

namespace lyrovia::com {

class ObjectBase {
public:
    ObjectBase(const ObjectBase&) = delete;
    ObjectBase& operator=(const ObjectBase&) = delete;

    IUnknown* innerUnknown() { return &inner_; }
    bool aggregated() const { return outer_ != &inner_; }

protected:
    // module may be null for objects that do not belong to a server library.
    ObjectBase(ServerModule* module, IUnknown* outer);
    virtual ~ObjectBase();

    // The object's interface iid, uncounted, or null. IUnknown is answered here already.
    virtual void* findInterface(const Guid& iid) = 0;

    HResult delegatingQueryInterface(const Guid& iid, void** object) {
        return outer_->QueryInterface(iid, object);
    }
    std::uint32_t delegatingAddRef() { return outer_->AddRef(); }
    std::uint32_t delegatingRelease() { return outer_->Release(); }

private:
    class Inner final : public IUnknown {
    public:
        explicit Inner(ObjectBase& owner) : owner_(owner) {}
        HResult QueryInterface(const Guid& iid, void** object) override;
        std::uint32_t AddRef() override;
        std::uint32_t Release() override;

    private:
        ObjectBase& owner_;
    };

    Inner inner_{*this};
    std::atomic<std::uint32_t> refs_{1};  // the creator's reference
    IUnknown* outer_;
    ServerModule* module_;
};

// Creates an object of class T (constructor T(ServerModule*, IUnknown* outer), optional
// HResult init()) and gives its interface iid. An aggregated object may only be asked for IUnknown.
template <class T>
HResult createObject(ServerModule* module, IUnknown* outer, const Guid& iid, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (outer && iid != IID_IUnknown) return CLASS_E_NOAGGREGATION;
    T* created = new (std::nothrow) T(module, outer);
    if (!created) return E_OUTOFMEMORY;
    IUnknown* inner = created->innerUnknown();
    HResult hr = S_OK;
    if constexpr (requires { created->init(); }) hr = created->init();
    if (succeeded(hr)) hr = inner->QueryInterface(iid, object);
    inner->Release();  // the creator's reference; the object lives on if iid was given out
    return hr;
}

}  // namespace lyrovia::com

// The three IUnknown methods of an object deriving from ObjectBase.
#define LYROVIA_COM_DELEGATING_UNKNOWN                                                                       \
    ::lyrovia::com::HResult QueryInterface(const ::lyrovia::com::Guid& iid, void** object) override {        \
        return delegatingQueryInterface(iid, object);                                                        \
    }                                                                                                        \
    std::uint32_t AddRef() override { return delegatingAddRef(); }                                           \
    std::uint32_t Release() override { return delegatingRelease(); }
