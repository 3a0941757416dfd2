// The runtime's diagnostics object: what the system's own diagnostic report offers about this music
// runtime. Properties are read by container and name, as a report reader does.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace lyrovia::music {

// This music layer's own version (the "multimedia runtime" version callers check against).
constexpr std::uint32_t kRuntimeVersionMajor = 9;
constexpr std::uint32_t kRuntimeVersionMinor = 0;
constexpr const char* kRuntimeVersionLetter = "c";

using DiagnosticValue = std::variant<std::uint32_t, std::string>;

class Diagnostics {
public:
    // Property of a child container of the root ("DxDiag_SystemInfo" holds the version properties);
    // nothing when the container or property does not exist.
    std::optional<DiagnosticValue> property(const std::string& container, const std::string& name) const;
};

}  // namespace lyrovia::music
