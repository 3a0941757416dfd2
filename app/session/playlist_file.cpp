/*
 * Turns playlist text into song paths and back. Reading goes from a size check through parsing to
 * sorting the values into usable paths and a count of rejects. Writing rebuilds the list section
 * within the text already on disk, then hands the whole result over to replace the file. The
 * parsing and formatting functions work on strings alone.
 */
#include "app/session/playlist_file.h"

#include "platform/fs/fs.h"
#include "platform/fs/write_beside.h"
#include "platform/ini/ini_file.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <unordered_map>

namespace lyrovia::gui {
namespace {

// The unsigned char parameter matters: std::tolower is undefined for the negative values that
// bytes above 127 have where char is signed.
std::string lowerCase(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

}  // namespace

bool playlistAcceptsFile(const std::string& path) {
    if (path.find_first_of("\r\n") != std::string::npos) return false;
    const std::string ext = lowerCase(fs::extensionOf(path));
    return ext == ".mid" || ext == ".rmi" || ext == ".kar" || ext == ".pfc" || ext == ".mp3";
}

std::optional<std::vector<std::string>> playlistEntries(const std::string& text) {
    const ini::IniDocument doc = ini::IniDocument::parse(text);
    const auto sections = doc.sections();
    if (std::none_of(sections.begin(), sections.end(),
                     [](const std::string& s) { return lowerCase(s) == lowerCase(kPlaylistSection); }))
        return std::nullopt;
    // Keys compare without regard to case, and the first of two equal keys is the one read.
    std::unordered_map<std::string, std::string> byKey;
    const auto entries = doc.entries(kPlaylistSection);
    for (const auto& [key, value] : entries)
        byKey.emplace(lowerCase(key), value);
    std::vector<std::string> values;
    values.reserve(entries.size());
    // Keys must be spelt as std::to_string writes them: "01" is not found for position 1, which
    // then gives an empty string.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto found = byKey.find(std::to_string(i));
        values.push_back(found == byKey.end() ? std::string() : found->second);
    }
    return values;
}

std::string playlistText(const std::string& existing, const std::vector<std::string>& paths) {
    ini::IniDocument doc = ini::IniDocument::parse(existing);
    doc.removeSection(kPlaylistSection);
    std::string text = doc.serialize();
    // Without this line break the section header would run on from the last kept line.
    if (!text.empty() && text.back() != '\n') text += '\n';
    text += std::string("[") + kPlaylistSection + "]\n";
    std::size_t key = 0;
    // The number advances only for a written path, so "a", "", "b" become 0=a and 1=b; a gap would
    // make playlistEntries stop before the last key.
    for (const std::string& path : paths)
        if (!path.empty()) text += std::to_string(key++) + "=" + path + "\n";
    return text;
}

PlaylistFileRead readPlaylistFile(const std::string& path) {
    PlaylistFileRead read;
    const auto size = fs::fileSize(path);
    // Returns that set no outcome leave it at Unreadable.
    if (!size || fs::isDirectory(path)) return read;
    if (*size > kMaxPlaylistFileSize) {
        read.outcome = PlaylistFileRead::Outcome::TooLarge;
        return read;
    }
    const auto text = fs::readFile(path);
    if (!text) return read;
    const auto values = playlistEntries(*text);
    if (!values) {
        read.outcome = PlaylistFileRead::Outcome::NoList;
        return read;
    }
    read.outcome = PlaylistFileRead::Outcome::Read;
    for (const std::string& value : *values) {
        // Gaps in the numbering arrive as empty values and do not count as invalid.
        if (value.empty()) continue;
        if (playlistAcceptsFile(value) && fs::fileExists(value) && !fs::isDirectory(value))
            read.paths.push_back(value);
        else
            ++read.invalid;
    }
    return read;
}

bool writePlaylistFile(const std::string& path, const std::vector<std::string>& paths) {
    const std::string text = playlistText(fs::readFile(path).value_or(""), paths);
    return fs::writeBesideAndRename(
        path,
        [&](const std::string& temp) {
            // Binary mode keeps line ends and path bytes unchanged. The flush comes before the
            // result is taken because buffered write errors may only show then; a failed open also
            // gives false.
            std::ofstream out(temp, std::ios::binary | std::ios::trunc);
            out.write(text.data(), static_cast<std::streamsize>(text.size()));
            return static_cast<bool>(out.flush());
        },
        0644);
}

}  // namespace lyrovia::gui
