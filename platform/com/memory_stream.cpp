/*
 * Reads and writes a byte vector through the stream interface. Both directions share one position,
 * so a read after a write continues where the write ended. Writing replaces bytes in place and
 * extends the vector only past its end, up to writeLimit_.
 */
#include "platform/com/memory_stream.h"

#include "platform/com/object_base.h"

#include <algorithm>
#include <cstring>

namespace lyrovia::com {

namespace {

class MemoryStream final : public ObjectBase, public IStream {
public:
    MemoryStream(ServerModule* module, IUnknown* outer) : ObjectBase(module, outer) {}
    LYROVIA_COM_DELEGATING_UNKNOWN

    HResult Read(void* buffer, std::uint32_t size, std::uint32_t* read) override {
        if (!buffer && size) return E_POINTER;
        // pos_ never passes the end of bytes_, so the subtraction cannot wrap. A short read still
        // delivers what is left and returns S_FALSE.
        const std::size_t n = std::min<std::size_t>(size, bytes_.size() - pos_);
        if (n) std::memcpy(buffer, bytes_.data() + pos_, n);
        pos_ += n;
        if (read) *read = std::uint32_t(n);
        return n == size ? S_OK : S_FALSE;
    }
    HResult Write(const void* buffer, std::uint32_t size, std::uint32_t* written) override {
        if (!buffer && size) return E_POINTER;
        // The first test keeps the unsigned subtraction from wrapping once pos_ is beyond the
        // limit. With a limit of 10 and pos_ at 8, writing 5 bytes stores 2, reports 2 and returns
        // E_FAIL.
        const std::size_t n = pos_ >= writeLimit_ ? 0 : std::min<std::size_t>(size, writeLimit_ - pos_);
        try {
            if (pos_ + n > bytes_.size()) bytes_.resize(pos_ + n);
        } catch (const std::bad_alloc&) {
            if (written) *written = 0;
            return E_OUTOFMEMORY;
        }
        if (n) std::memcpy(bytes_.data() + pos_, buffer, n);
        pos_ += n;
        if (written) *written = std::uint32_t(n);
        return n == size ? S_OK : E_FAIL;
    }

    std::vector<std::uint8_t> bytes_;
    std::size_t pos_ = 0;
    std::size_t writeLimit_ = SIZE_MAX;

private:
    void* findInterface(const Guid& iid) override {
        return iid == IID_IStream || iid == IID_ISequentialStream ? static_cast<IStream*>(this) : nullptr;
    }
};

}  // namespace

IStream* createMemoryStream(std::vector<std::uint8_t> bytes, std::size_t writeLimit) {
    IStream* stream = nullptr;
    if (failed(createObject<MemoryStream>(nullptr, nullptr, IID_IStream, reinterpret_cast<void**>(&stream))))
        return nullptr;
    auto* impl = static_cast<MemoryStream*>(stream);
    impl->bytes_ = std::move(bytes);
    impl->writeLimit_ = writeLimit;
    return stream;
}

std::vector<std::uint8_t> memoryStreamBytes(IStream* stream) {
    // The cast holds only for streams from createMemoryStream. The result is a copy of all the
    // bytes, wherever the position stands.
    return stream ? static_cast<MemoryStream*>(stream)->bytes_ : std::vector<std::uint8_t>{};
}

}  // namespace lyrovia::com
