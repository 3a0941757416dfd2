// The playlist window's list: the songs' full paths in list order (the window shows them as file names or
// as paths). Paths are compared exactly, byte for byte: this file system tells song.kar and Song.KAR
// apart. Plain logic; GUI thread only.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace lyrovia::gui {

class Playlist {
public:
    // Why a file cannot be added (Ok: it can).
    enum class AddCheck { Ok, Missing, NotASong, Duplicate };

    const std::vector<std::string>& paths() const { return paths_; }
    std::size_t size() const { return paths_.size(); }
    bool empty() const { return paths_.empty(); }
    // The name shown for an entry: its file name.
    std::string name(std::size_t index) const;

    AddCheck check(const std::string& path) const;
    bool contains(const std::string& path) const;
    // The first entry holding path.
    std::optional<std::size_t> find(const std::string& path) const;
    // The entry after index, if there is one.
    std::optional<std::size_t> next(std::size_t index) const;

    void append(const std::string& path);
    void remove(std::size_t index);
    // Moves the entry at from to position to (both within the list); false when either is outside it.
    bool move(std::size_t from, std::size_t to);
    void assign(std::vector<std::string> paths);
    void clear();

private:
    std::vector<std::string> paths_;
};

}  // namespace lyrovia::gui
