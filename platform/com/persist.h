// Saving and loading an object's settings through a byte stream.
#pragma once

#include "platform/com/unknown.h"

#include <cstdint>

namespace lyrovia::com {

inline constexpr Guid IID_ISequentialStream = guid("0C733A30-2A1C-11CE-ADE5-00AA0044773D");
inline constexpr Guid IID_IStream = guid("0000000C-0000-0000-C000-000000000046");
inline constexpr Guid IID_IPersist = guid("0000010C-0000-0000-C000-000000000046");
inline constexpr Guid IID_IPersistStream = guid("00000109-0000-0000-C000-000000000046");

struct IStream : IUnknown {
    // Reads up to size bytes; *read (may be null) tells how many. S_FALSE when fewer than size.
    virtual HResult Read(void* buffer, std::uint32_t size, std::uint32_t* read) = 0;
    // Writes up to size bytes; *written (may be null) tells how many.
    virtual HResult Write(const void* buffer, std::uint32_t size, std::uint32_t* written) = 0;

protected:
    ~IStream() = default;
};

struct IPersist : IUnknown {
    virtual HResult GetClassID(Guid* clsid) = 0;

protected:
    ~IPersist() = default;
};

struct IPersistStream : IPersist {
    // S_OK when changed since the last save, else S_FALSE.
    virtual HResult IsDirty() = 0;
    virtual HResult Load(IStream* stream) = 0;
    virtual HResult Save(IStream* stream, bool clearDirty) = 0;
    virtual HResult GetSizeMax(std::uint64_t* size) = 0;

protected:
    ~IPersistStream() = default;
};

}  // namespace lyrovia::com
