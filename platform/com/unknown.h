// The reference-counted interface every component object exposes, and the class factory that creates
// objects of one class. Interfaces are abstract structs whose method order is their binary layout: a
// server library and its host only share these declarations, never each other's classes. Destructors
// are protected because objects end through Release, never through delete on an interface pointer.
#pragma once

#include "platform/com/guid.h"
#include "platform/com/result.h"

#include <cstdint>

namespace lyrovia::com {

inline constexpr Guid IID_IUnknown = guid("00000000-0000-0000-C000-000000000046");
inline constexpr Guid IID_IClassFactory = guid("00000001-0000-0000-C000-000000000046");

struct IUnknown {
    // Gives the object's interface iid, counted, or E_NOINTERFACE with *object = nullptr.
    virtual HResult QueryInterface(const Guid& iid, void** object) = 0;
    virtual std::uint32_t AddRef() = 0;
    virtual std::uint32_t Release() = 0;

protected:
    ~IUnknown() = default;
};

struct IClassFactory : IUnknown {
    // outer: the controlling object when the new object is to be aggregated, else null.
    virtual HResult CreateInstance(IUnknown* outer, const Guid& iid, void** object) = 0;
    // Keeps the server loaded while true is outstanding.
    virtual HResult LockServer(bool lock) = 0;

protected:
    ~IClassFactory() = default;
};

// Owns one counted reference; releases it on destruction.
template <class T> class ComPtr {
public:
    ComPtr() = default;
    ComPtr(std::nullptr_t) {}
    // Takes over a reference the caller already holds.
    static ComPtr attach(T* p) {
        ComPtr c;
        c.p_ = p;
        return c;
    }
    ComPtr(const ComPtr& o) : p_(o.p_) {
        if (p_) p_->AddRef();
    }
    ComPtr(ComPtr&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
    ComPtr& operator=(ComPtr o) noexcept {
        std::swap(p_, o.p_);
        return *this;
    }
    ~ComPtr() { reset(); }
    void reset() {
        if (p_) p_->Release();
        p_ = nullptr;
    }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }
    // For out parameters: releases what is held and gives the slot to fill.
    T** put() {
        reset();
        return &p_;
    }
    void** putVoid() { return reinterpret_cast<void**>(put()); }
    T* detach() {
        T* p = p_;
        p_ = nullptr;
        return p;
    }

private:
    T* p_ = nullptr;
};

}  // namespace lyrovia::com
