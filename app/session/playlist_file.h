// Playlist files (.pl): text in the INI layout with one section, "FILE-LIST", whose keys are the entries'
// positions 0, 1, 2, ... and whose values are the songs' full paths. Paths are kept as the bytes the file
// system uses, whatever their encoding. Any thread; the file functions block on file I/O.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lyrovia::gui {

inline constexpr const char* kPlaylistSection = "FILE-LIST";
// A playlist file larger than this is refused rather than read into memory (a list of songs is tiny).
inline constexpr std::uint64_t kMaxPlaylistFileSize = 16u << 20;

// The kinds of song a playlist holds (songs, performances and MP3 songs), by extension (compared without
// regard to case). A path with a line break cannot be written into the file, so it is not taken either.
bool playlistAcceptsFile(const std::string& path);

// The values of the positional keys of text's "FILE-LIST" section: as many keys are read, "0" onwards, as
// the section holds (so with the keys "0", "1" and "5" the values of "0", "1" and "2" are read, "2" being
// empty). Empty when the text has no such section.
std::optional<std::vector<std::string>> playlistEntries(const std::string& text);

// existing with its "FILE-LIST" section replaced by one key per non-empty path, other sections kept.
std::string playlistText(const std::string& existing, const std::vector<std::string>& paths);

struct PlaylistFileRead {
    enum class Outcome {
        Read,        // the section was read (paths may still be empty)
        NoList,      // the file has no "FILE-LIST" section
        Unreadable,  // the file cannot be read
        TooLarge     // larger than kMaxPlaylistFileSize
    } outcome = Outcome::Unreadable;
    std::vector<std::string> paths;  // existing files of an accepted kind, in list order
    int invalid = 0;                 // values naming a missing file or a file of another kind
};

PlaylistFileRead readPlaylistFile(const std::string& path);
// Writes paths as a playlist into path, replacing its list and keeping anything else it holds; the old
// file stays whole when the write fails. False on failure.
bool writePlaylistFile(const std::string& path, const std::vector<std::string>& paths);

}  // namespace lyrovia::gui
