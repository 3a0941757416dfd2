/*
 * Works out the version code of the installed DirectX and compares it with the one a caller
 * requires. The diagnostics object is asked first; if it gives no complete answer, the version
 * records of files in the system folder are measured against a table of minimum versions. Both
 * ways build the same kind of number, so the result can be compared directly.
 */
#include "engine/src/version_check.h"

#include "engine/include/zeldmus32/zeldmus32.h"
#include "platform/core/little_endian.h"

#include <cctype>
#include <fstream>
#include <vector>

namespace {

constexpr std::uint32_t kFixedInfoSignature = 0xFEEF04BD;
// Upper limit on the bytes read from one file, 64 MiB; a version record beyond it is not found.
constexpr std::size_t kMaxScan = 64u << 20;

// 'a' or 'A' gives 1, 'b' gives 2, and anything but a letter gives 0. The cast is needed because
// tolower must not get a negative character value.
std::uint32_t letterIndex(char c) {
    const int lower = std::tolower(static_cast<unsigned char>(c));
    return lower >= 'a' && lower <= 'z' ? static_cast<std::uint32_t>(lower - 'a' + 1) : 0;
}

// For 8, 1, 'b' this is 524288 + 256 + 2 = 524546, so codes sort by major, then minor, then
// letter.
std::uint32_t code(std::uint32_t major, std::uint32_t minor, char letter) {
    return major * 65536 + minor * 256 + letterIndex(letter);
}

struct Row {
    const char* file;
    FileVersion min4;  // the minimum for files of major version 4 (or the only one)
    FileVersion min5;  // for files of major version 5 and later; all zero = same as min4
    std::uint32_t version;
};

// Rows must stay in ascending version order, because versionFromSystemFiles keeps the last row
// that matches.
const Row kRows[] = {
    {"ddraw.dll", {{4, 2, 0, 95}}, {}, code(1, 0, 0)},
    {"ddraw.dll", {{4, 3, 0, 1096}}, {}, code(2, 0, 0)},
    {"ddraw.dll", {{4, 4, 0, 68}}, {}, code(3, 0, 0)},
    {"d3drg8x.dll", {{4, 4, 0, 70}}, {}, code(3, 0, 'a')},
    {"ddraw.dll", {{4, 5, 0, 155}}, {}, code(5, 0, 0)},
    {"ddraw.dll", {{4, 6, 0, 318}}, {}, code(6, 0, 0)},
    {"ddraw.dll", {{4, 6, 0, 436}}, {}, code(6, 1, 0)},
    {"dplayx.dll", {{4, 6, 3, 518}}, {}, code(6, 1, 'a')},
    {"ddraw.dll", {{4, 7, 0, 700}}, {}, code(7, 0, 0)},
    {"dinput.dll", {{4, 7, 0, 716}}, {}, code(7, 0, 'a')},
    {"ddraw.dll", {{4, 8, 0, 400}}, {{5, 1, 2258, 400}}, code(8, 0, 0)},
    {"d3d8.dll", {{4, 8, 1, 881}}, {{5, 1, 2600, 881}}, code(8, 1, 0)},
    {"d3d8.dll", {{4, 8, 1, 901}}, {{5, 1, 2600, 901}}, code(8, 1, 'a')},
    {"mpg2splt.ax", {{6, 3, 1, 885}}, {}, code(8, 1, 'b')},
    {"dpnet.dll", {{4, 9, 0, 134}}, {{5, 2, 3677, 134}}, code(8, 2, 0)},
};

std::optional<std::uint32_t> versionFromDiagnostics(const lyrovia::music::Diagnostics& diag) {
    auto major = diag.property("DxDiag_SystemInfo", "dwDirectXVersionMajor");
    auto minor = diag.property("DxDiag_SystemInfo", "dwDirectXVersionMinor");
    auto letter = diag.property("DxDiag_SystemInfo", "szDirectXVersionLetter");
    if (!major || !minor || !letter) return std::nullopt;
    const auto* ma = std::get_if<std::uint32_t>(&*major);
    const auto* mi = std::get_if<std::uint32_t>(&*minor);
    const auto* le = std::get_if<std::string>(&*letter);
    if (!ma || !mi || !le) return std::nullopt;
    return *ma * 65536 + *mi * 256 + letterIndex(le->empty() ? '\0' : le->front());
}

}  // namespace

// Looks only at offsets divisible by 4 and takes the first signature that has a full 16 bytes from
// its start. With ms 0x00040009 and ls 0x00000086 the parts are 4, 9, 0 and 134.
std::optional<FileVersion> fileVersionFromBytes(const std::uint8_t* data, std::size_t size) {
    // VS_FIXEDFILEINFO: signature, structure version, file version (most then least significant).
    for (std::size_t i = 0; i + 16 <= size; i += 4) {
        if (lyrovia::readLe32(data + i) != kFixedInfoSignature) continue;
        const std::uint32_t ms = lyrovia::readLe32(data + i + 8), ls = lyrovia::readLe32(data + i + 12);
        FileVersion v;
        v.part[0] = static_cast<std::uint16_t>(ms >> 16);
        v.part[1] = static_cast<std::uint16_t>(ms);
        v.part[2] = static_cast<std::uint16_t>(ls >> 16);
        v.part[3] = static_cast<std::uint16_t>(ls);
        return v;
    }
    return std::nullopt;
}

std::optional<FileVersion> readFileVersion(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<std::uint8_t> bytes;
    char buffer[65536];
    while (in && bytes.size() < kMaxScan) {
        in.read(buffer, sizeof buffer);
        // The last read can be short, so only the gcount() bytes it delivered are added.
        bytes.insert(bytes.end(), buffer, buffer + in.gcount());
    }
    return fileVersionFromBytes(bytes.data(), bytes.size());
}

VersionSources& versionSources() {
    static VersionSources sources{[] { return std::optional<lyrovia::music::Diagnostics>(std::in_place); },
                                  "/usr/lib/lyrovia/system"};
    return sources;
}

std::uint32_t versionFromSystemFiles(const std::string& folder) {
    std::uint32_t version = 0;
    for (const Row& row : kRows) {
        auto v = readFileVersion(folder + "/" + row.file);
        if (!v) continue;
        const bool hasSecond = row.min5.part[0] != 0;
        const FileVersion& minimum = hasSecond && v->part[0] >= 5 ? row.min5 : row.min4;
        if (*v >= minimum) version = row.version;
    }
    // Any readable version record in this file is enough, and it overrides the table's result.
    if (readFileVersion(folder + "/d3d9.dll")) version = code(9, 0, 0);
    return version;
}

extern "C" ZEL_RESULT zelCheckDirectXVersion(uint32_t required, ZEL_BOOL* ok) {
    auto& sources = versionSources();
    std::optional<std::uint32_t> version;
    if (sources.diagnostics)
        if (auto diag = sources.diagnostics()) version = versionFromDiagnostics(*diag);
    if (!version) version = versionFromSystemFiles(sources.systemFolder);
    // The fallback has given a value by now if the diagnostics did not. The answer is only in *ok;
    // the return code is ZEL_OK either way.
    if (ok) *ok = *version >= required ? 1 : 0;
    return ZEL_OK;
}
