/*
 * Gathers the audio of a disc in one temporary file, with the track boundaries kept only as block
 * counts in memory. After create(), each track goes through beginTrack, addBlocks or addSilence,
 * and closeTrack; only closed tracks are counted.
 */
#include "platform/disc/redbook_image.h"

#include "platform/disc/disc.h"
#include "platform/fs/fs.h"

#include <fcntl.h>
#include <unistd.h>

#include <numeric>

namespace lyrovia::disc {

RedbookImage::~RedbookImage() {
    if (fd_ >= 0) ::close(fd_);
    if (!path_.empty()) fs::removeFile(path_);
}

// Works once per object. If the open fails, path_ stays set so that the destructor still removes
// the file.
bool RedbookImage::create(const std::string& folder) {
    if (fd_ >= 0) return false;
    path_ = fs::createUniqueTempFile(folder, "CDA");
    if (path_.empty()) return false;
    fd_ = ::open(path_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    return fd_ >= 0;
}

bool RedbookImage::beginTrack() {
    if (fd_ < 0 || open_) return false;
    open_ = true;
    openBlocks_ = 0;
    return true;
}

bool RedbookImage::addBlocks(const std::uint8_t* data, std::size_t blocks) {
    if (!open_) return false;
    if (!fs::writeAll(fd_, data, blocks * kAudioBlockBytes)) return false;
    openBlocks_ += std::uint32_t(blocks);
    return true;
}

bool RedbookImage::addSilence(std::size_t blocks) {
    static const std::uint8_t silence[kAudioBlockBytes] = {};
    for (std::size_t i = 0; i < blocks; ++i)
        if (!addBlocks(silence, 1)) return false;
    return true;
}

bool RedbookImage::closeTrack() {
    // An empty track stays open, so blocks can still be added and the close tried again.
    if (!open_ || openBlocks_ == 0) return false;
    open_ = false;
    tracks_.push_back(openBlocks_);
    return true;
}

std::uint64_t RedbookImage::totalBlocks() const {
    return std::accumulate(tracks_.begin(), tracks_.end(), std::uint64_t{0});
}

}  // namespace lyrovia::disc
