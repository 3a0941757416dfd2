/*
 * Keeps the playlist as a vector of paths in which an entry is known only by its index, so a
 * removal or move shifts the indexes of other entries. check tells why a path would be refused,
 * using find through contains for duplicates. append stores a path without consulting check, so a
 * caller that wants the refusals must ask first.
 */
#include "app/session/playlist.h"

#include "app/session/playlist_file.h"
#include "platform/fs/fs.h"

#include <algorithm>

namespace lyrovia::gui {

// An index outside the list throws std::out_of_range here, whereas remove ignores it.
std::string Playlist::name(std::size_t index) const { return fs::fileNameOf(paths_.at(index)); }

Playlist::AddCheck Playlist::check(const std::string& path) const {
    if (!fs::fileExists(path) || fs::isDirectory(path)) return AddCheck::Missing;
    if (!playlistAcceptsFile(path)) return AddCheck::NotASong;
    if (contains(path)) return AddCheck::Duplicate;
    return AddCheck::Ok;
}

bool Playlist::contains(const std::string& path) const { return find(path).has_value(); }

std::optional<std::size_t> Playlist::find(const std::string& path) const {
    const auto at = std::find(paths_.begin(), paths_.end(), path);
    if (at == paths_.end()) return std::nullopt;
    return static_cast<std::size_t>(at - paths_.begin());
}

std::optional<std::size_t> Playlist::next(std::size_t index) const {
    // Adding to index, not subtracting from the size, keeps an empty list from wrapping round.
    if (index + 1 >= paths_.size()) return std::nullopt;
    return index + 1;
}

void Playlist::append(const std::string& path) { paths_.push_back(path); }

void Playlist::remove(std::size_t index) {
    if (index < paths_.size()) paths_.erase(paths_.begin() + static_cast<std::ptrdiff_t>(index));
}

bool Playlist::move(std::size_t from, std::size_t to) {
    if (from >= paths_.size() || to >= paths_.size()) return false;
    std::string path = std::move(paths_[from]);
    paths_.erase(paths_.begin() + static_cast<std::ptrdiff_t>(from));
    // The erase has already closed the gap, so to is the final position: moving 0 to 2 in A B C
    // leaves B C, then gives B C A.
    paths_.insert(paths_.begin() + static_cast<std::ptrdiff_t>(to), std::move(path));
    return true;
}

void Playlist::assign(std::vector<std::string> paths) { paths_ = std::move(paths); }

void Playlist::clear() { paths_.clear(); }

}  // namespace lyrovia::gui
