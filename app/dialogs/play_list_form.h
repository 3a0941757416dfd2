// The playlist window: an ordered list of songs and performances kept in playlist files, shown by file
// name or by full path, played one at a time or in sequence. The main window shows it modally and asks
// it for the next song when one started from it ends. It reloads the last playlist every time it is
// shown. GUI thread only.
#pragma once

#include "app/session/playlist.h"
#include "platform/messages/messages.h"

#include <QDialog>

#include <optional>
#include <string>
#include <vector>

class QCheckBox;
class QPushButton;
class QTreeWidget;

namespace lyrovia::gui {

// What the playlist window needs of the player.
class PlaylistHost {
public:
    virtual ~PlaylistHost() = default;
    virtual bool songPlaying() const = 0;
    // The loaded song's path (empty: none).
    virtual std::string loadedSong() const = 0;
    // Stops what plays and opens and plays path as the playlist's song (it advances through the
    // playlist when it ends).
    virtual void playFromPlaylist(const std::string& path) = 0;
};

class TPlayListForm : public QDialog {
    Q_OBJECT

public:
    // owner: the window the message boxes belong to.
    TPlayListForm(PlaylistHost& host, messages::Handle owner, QWidget* parent = nullptr);

    // The entry after the selected one, played when "Play all in Sequence" is ticked (the main window
    // calls it when a song started from here ends).
    void PlayNextInSequence();

    void NewPlaylistButtonClick();
    void OpenPlaylistButtonClick();
    void SavePlayListButtonClick();
    void AddFileButtonClick();
    void AddFolderButtonClick();
    void RemoveFileButtonClick();
    void MoveUpButtonClick();
    void MoveDownButtonClick();
    void ShowPathCheckBoxClick();
    // Double click (doubleClick) or Enter released in either list.
    void PlaySelection(bool doubleClick);

    const Playlist& playlist() const { return list_; }
    const std::string& currentPlaylist() const { return currentPath_; }
    bool modified() const { return modified_; }
    // The entry selected in the visible list.
    std::optional<std::size_t> selection() const;
    void select(std::size_t index);

    QTreeWidget* FileList = nullptr;
    QTreeWidget* FilePathList = nullptr;
    QPushButton *NewPlaylistButton = nullptr, *OpenPlaylistButton = nullptr, *SavePlayListButton = nullptr;
    QPushButton *AddFileButton = nullptr, *AddFolderButton = nullptr, *RemoveFileButton = nullptr;
    QPushButton *MoveUpButton = nullptr, *MoveDownButton = nullptr;
    QCheckBox *ShowPathCheckBox = nullptr, *PlayAllFilesCheck = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildUi();
    void FormShow();
    void ReadSettings();
    void WriteSettings();
    // Reads the pending playlist, or one the user chooses; false when nothing was opened.
    bool openPlaylist();
    // Saves to the current playlist file, or to one the user chooses; false when cancelled or failed.
    bool savePlaylist();
    void addFiles(const std::vector<std::string>& paths);
    void showList();
    void applyShowPath();
    void selectLoadedSong();
    void updateRemoveButton();
    QTreeWidget* visibleList() const;
    int say(const std::string& text, unsigned flags);

    PlaylistHost& host_;
    messages::Handle owner_;
    Playlist list_;
    std::string currentPath_, pendingPath_;
    bool modified_ = false;
    bool syncing_ = false;
};

}  // namespace lyrovia::gui
