/*
 * Supplies a counted memory block as a media buffer. Creation takes two steps, the object first
 * and then its memory, and the caller gets a pointer only when both succeed. After that the
 * capacity is fixed and only the used length changes, never above the capacity.
 */
#include "platform/com/media_buffer.h"

#include "platform/com/object_base.h"

#include <memory>

namespace lyrovia::com {

namespace {

class MemoryBuffer final : public ObjectBase, public IMediaBuffer {
public:
    MemoryBuffer(ServerModule* module, IUnknown* outer) : ObjectBase(module, outer) {}
    LYROVIA_COM_DELEGATING_UNKNOWN

    bool allocate(std::uint32_t maxLength) {
        // nothrow turns a failed allocation into a null that the caller can test. A zero capacity
        // still gets one byte of storage, while max_ stays 0. The bytes start uninitialised.
        data_.reset(new (std::nothrow) std::uint8_t[maxLength ? maxLength : 1]);
        max_ = maxLength;
        return data_ != nullptr;
    }
    HResult SetLength(std::uint32_t length) override {
        if (length > max_) return E_INVALIDARG;
        length_ = length;
        return S_OK;
    }
    HResult GetMaxLength(std::uint32_t* maxLength) override {
        if (!maxLength) return E_POINTER;
        *maxLength = max_;
        return S_OK;
    }
    HResult GetBufferAndLength(std::uint8_t** buffer, std::uint32_t* length) override {
        if (!buffer && !length) return E_POINTER;
        if (buffer) *buffer = data_.get();
        if (length) *length = length_;
        return S_OK;
    }

private:
    void* findInterface(const Guid& iid) override {
        return iid == IID_IMediaBuffer ? static_cast<IMediaBuffer*>(this) : nullptr;
    }
    std::unique_ptr<std::uint8_t[]> data_;
    std::uint32_t max_ = 0;
    std::uint32_t length_ = 0;
};

}  // namespace

IMediaBuffer* createMediaBuffer(std::uint32_t maxLength) {
    IMediaBuffer* buffer = nullptr;
    if (failed(createObject<MemoryBuffer>(nullptr, nullptr, IID_IMediaBuffer,
                                          reinterpret_cast<void**>(&buffer))))
        return nullptr;
    // Without its memory the object is no use, so its only reference is dropped here.
    if (!static_cast<MemoryBuffer*>(buffer)->allocate(maxLength)) {
        buffer->Release();
        return nullptr;
    }
    return buffer;
}

}  // namespace lyrovia::com
