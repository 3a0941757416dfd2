// The list of media objects by category, kept under our ClassesRoot:
//   DirectShow\MediaObjects\{clsid}              = name, Flags, InputTypes\<n>, OutputTypes\<n>
//                                                  (each with Major and Subtype)
//   DirectShow\MediaObjects\Categories\{category}\{clsid}
// Thread-safe; blocks on file I/O; not real-time safe.
#pragma once

#include "platform/com/guid.h"
#include "platform/com/result.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lyrovia::com {

inline constexpr Guid DMOCATEGORY_AUDIO_EFFECT = guid("F3602B3F-0592-48DF-A4CD-674721E7EBEB");

struct DmoTypePair {
    Guid major;
    Guid subtype;
    friend bool operator==(const DmoTypePair&, const DmoTypePair&) = default;
};

struct DmoInfo {
    Guid clsid;
    std::string name;
    std::uint32_t flags = 0;
    std::vector<DmoTypePair> inputTypes;
    std::vector<DmoTypePair> outputTypes;
};

// Replaces any earlier registration of clsid. S_OK, or E_FAIL when the entries cannot be written.
HResult dmoRegister(const std::string& name, const Guid& clsid, const Guid& category, std::uint32_t flags,
                    const std::vector<DmoTypePair>& inputTypes, const std::vector<DmoTypePair>& outputTypes);
// S_OK when the object was registered and is removed, S_FALSE when it was not registered.
HResult dmoUnregister(const Guid& clsid, const Guid& category);
// The objects registered in category, in registration order.
std::vector<DmoInfo> dmoEnum(const Guid& category);
std::optional<DmoInfo> dmoGetInfo(const Guid& clsid);

}  // namespace lyrovia::com
