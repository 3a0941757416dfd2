// The main window's side of the playlist: the window it shows, and the songs that window starts, one
// after the other while "Play all in Sequence" is ticked.
#include "app/main_window/quillon.h"
#include "app/services/prompt_service.h"
#include "platform/fs/fs.h"

namespace lyrovia::gui {

TPlayListForm& TQuillon::PlayListForm() {
    if (!playListForm_)
        playListForm_ = std::make_unique<TPlayListForm>(static_cast<PlaylistHost&>(*this), handle_, this);
    return *playListForm_;
}

void TQuillon::Playlist1Click() { PlayListForm().exec(); }

bool TQuillon::songPlaying() const { return st().Playing; }

std::string TQuillon::loadedSong() const { return st().SongLoaded ? st().SongPath : std::string(); }

void TQuillon::playFromPlaylist(const std::string& path) {
    FileCommandScope command(*this);
    // A file gone since the list was read is reported; what plays goes on playing.
    if (!fs::fileExists(path)) {
        ask(handle_, "File not found : " + path, messages::MB_ICONERROR);
        return;
    }
    // The song that ends now must not give the file commands back: the next one is on its way.
    st().PlaylistStarting = true;
    StopButtonClick();
    st().PlaylistPlaying = true;
    const bool opened = openPath(path) && st().SongLoaded && st().SongPath == path;
    if (opened) PlayButtonClick();
    // A song that could not be opened or started ends the sequence, and gives the commands back.
    if (!opened || (!st().Starting && !st().Playing)) {
        st().PlaylistStarting = false;
        st().PlaylistPlaying = false;
    }
    showControls();
}

void TQuillon::playlistSongEnded() {
    if (st().PlaylistPlaying && playListForm_) playListForm_->PlayNextInSequence();
}

}  // namespace lyrovia::gui
