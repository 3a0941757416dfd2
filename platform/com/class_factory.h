// A class factory for one class of a server library. Factories live as long as the library (they are
// static objects of it), so their own reference count does not keep anything alive; LockServer does.
#pragma once

#include "platform/com/server_module.h"
#include "platform/com/unknown.h"

namespace lyrovia::com {

using CreateFunction = HResult (*)(ServerModule* module, IUnknown* outer, const Guid& iid, void** object);

class ClassFactory final : public IClassFactory {
public:
    ClassFactory(ServerModule& module, CreateFunction create) : module_(module), create_(create) {}
    ~ClassFactory() = default;

    HResult QueryInterface(const Guid& iid, void** object) override;
    std::uint32_t AddRef() override { return 2; }
    std::uint32_t Release() override { return 1; }
    HResult CreateInstance(IUnknown* outer, const Guid& iid, void** object) override;
    HResult LockServer(bool lock) override;

private:
    ServerModule& module_;
    CreateFunction create_;
};

}  // namespace lyrovia::com
