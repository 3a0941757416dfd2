// The runtime version check: first from the diagnostics object, else from the file versions of the
// system's multimedia files in the system folder.
#pragma once

#include "platform/music/diagnostics.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

struct FileVersion {
    std::uint16_t part[4] = {};
    auto operator<=>(const FileVersion&) const = default;
};

// The fixed version record of a file: the four parts of its file version, when the file has one.
std::optional<FileVersion> readFileVersion(const std::string& path);
std::optional<FileVersion> fileVersionFromBytes(const std::uint8_t* data, std::size_t size);

// Where the check looks. Tests replace both: no diagnostics object, and a folder of their own.
struct VersionSources {
    std::function<std::optional<lyrovia::music::Diagnostics>()> diagnostics;
    std::string systemFolder;
};
VersionSources& versionSources();

// Version code major << 16 | minor << 8 | letter index from the file versions; always yields one.
std::uint32_t versionFromSystemFiles(const std::string& folder);
