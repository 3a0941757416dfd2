// The content of an audio disc while it is put together: its tracks' 2,352-byte blocks, one after the
// other in a staging file of our own, and each track's length. Recorders read it; it is deleted with
// the image.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lyrovia::disc {

class RedbookImage {
public:
    RedbookImage() = default;
    ~RedbookImage();
    RedbookImage(const RedbookImage&) = delete;
    RedbookImage& operator=(const RedbookImage&) = delete;

    // Makes the staging file in folder; false when it cannot be made.
    bool create(const std::string& folder);
    // Starts the next track; false when a track is still open or there is no staging file.
    bool beginTrack();
    // Appends whole blocks to the open track; false on a write failure.
    bool addBlocks(const std::uint8_t* data, std::size_t blocks);
    // Appends that many blocks of silence.
    bool addSilence(std::size_t blocks);
    // Ends the open track; false when none is open or it is empty (a track holds one block at least).
    bool closeTrack();

    // Blocks of each closed track, in order.
    const std::vector<std::uint32_t>& tracks() const { return tracks_; }
    std::uint64_t totalBlocks() const;
    const std::string& stagingPath() const { return path_; }

private:
    std::string path_;
    int fd_ = -1;
    std::vector<std::uint32_t> tracks_;
    bool open_ = false;
    std::uint32_t openBlocks_ = 0;
};

}  // namespace lyrovia::disc
