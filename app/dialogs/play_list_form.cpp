/*
 * Edits a playlist and sends its songs to the PlaylistHost to be played. The data is in list_:
 * handlers change it first, then showList() rebuilds both tree widgets from it, which is why a row
 * number is also an index into list_. One widget shows names and the other paths; one of them is
 * visible at a time, and a selection in either is copied to the other. currentPath_ is the file
 * the list belongs to, empty for an untitled one, and modified_ marks changes that are not saved;
 * the questions about saving depend on them. Each show starts again from the stored settings.
 */
#include "app/dialogs/play_list_form.h"

#include "app/services/prompt_service.h"
#include "app/session/playlist_file.h"
#include "app/session/playlist_settings.h"
#include "platform/fs/fs.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace lyrovia::gui {
namespace {

using messages::IDYES;
using messages::MB_ICONERROR;
using messages::MB_ICONINFORMATION;
using messages::MB_ICONQUESTION;
using messages::MB_ICONWARNING;
using messages::MB_YESNO;

constexpr const char* kPlaylistFilter = "Playlist files (*.pl) |*.pl";
constexpr const char* kSongFilter =
    "MIDI files|*.MID;*.mid;*.RMI;*.rmi|Karaoke files|*.kar;*.KAR|Performance "
    "files|*.pfc;*.PFC|MP3 songs|*.mp3;*.MP3";
constexpr const char* kSelectSong = "Please select a music file in the list";

// Names are shown as the file system's bytes read as UTF-8 (bytes that are not show as replacement
// characters); the list itself keeps the bytes.
QString shown(const std::string& bytes) { return QString::fromUtf8(bytes.data(), qsizetype(bytes.size())); }

QTreeWidget* makeList(int columnWidth, QWidget* parent) {
    auto* list = new QTreeWidget(parent);
    list->setHeaderLabels({"Files"});
    list->setRootIsDecorated(false);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // By default the last column, here the only one, stretches to fill the view, and the width set
    // below would have no effect.
    list->header()->setStretchLastSection(false);
    list->setColumnWidth(0, columnWidth);
    return list;
}

}  // namespace

TPlayListForm::TPlayListForm(PlaylistHost& host, messages::Handle owner, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      host_(host), owner_(owner) {
    setObjectName("PlayListForm");
    setWindowTitle("PlayList");
    buildUi();
    // Has to follow buildUi(), since it fills the lists and sets the check box.
    ReadSettings();
}

void TPlayListForm::buildUi() {
    auto* layout = new QVBoxLayout(this);
    auto* title = new QHBoxLayout;
    auto* image = new QLabel(this);
    image->setPixmap(style()->standardIcon(QStyle::SP_FileDialogDetailedView).pixmap(24, 24));
    auto* label1 = new QLabel("Playlist", this);
    QFont bold = label1->font();
    bold.setBold(true);
    label1->setFont(bold);
    title->addWidget(image);
    title->addWidget(label1);
    title->addStretch();
    layout->addLayout(title);
    layout->addWidget(new QLabel("(Press Enter or Double click to play)", this));

    FileList = makeList(291, this);
    FilePathList = makeList(600, this);
    FilePathList->hide();
    layout->addWidget(FileList, 1);
    layout->addWidget(FilePathList, 1);
    for (QTreeWidget* list : {FileList, FilePathList}) {
        // Enter is taken from the list, a double click anywhere in it (on an entry or not) from its
        // viewport.
        list->installEventFilter(this);
        list->viewport()->installEventFilter(this);
        // The two lists show the same entries: a selection in one is the selection in both.
        connect(list, &QTreeWidget::itemSelectionChanged, this, [this, list] {
            // Changing the other list emits its own itemSelectionChanged, which would come back
            // here and alter the list the user is working in. showList() sets the same flag to
            // keep this handler quiet.
            if (syncing_) return;
            syncing_ = true;
            QTreeWidget* other = list == FileList ? FilePathList : FileList;
            const QModelIndexList rows = list->selectionModel()->selectedRows();
            other->clearSelection();
            // The row number can be carried over because both lists hold the same entries in the
            // same order. An empty selection leaves the other list cleared.
            if (!rows.isEmpty()) other->setCurrentItem(other->topLevelItem(rows.first().row()));
            syncing_ = false;
        });
    }

    auto* buttons = new QGridLayout;
    auto button = [&](const char* caption, int row, int column, void (TPlayListForm::*handler)()) {
        auto* b = new QPushButton(caption, this);
        // Enter plays the selection: no button takes it.
        b->setAutoDefault(false);
        b->setDefault(false);
        connect(b, &QPushButton::clicked, this, handler);
        buttons->addWidget(b, row, column);
        return b;
    };
    NewPlaylistButton = button("&New Playlist", 0, 0, &TPlayListForm::NewPlaylistButtonClick);
    OpenPlaylistButton = button("&Open Playlist", 0, 1, &TPlayListForm::OpenPlaylistButtonClick);
    SavePlayListButton = button("&Save Playlist", 0, 2, &TPlayListForm::SavePlayListButtonClick);
    AddFileButton = button("&Add File", 1, 0, &TPlayListForm::AddFileButtonClick);
    AddFolderButton = button("Add Fol&der", 1, 1, &TPlayListForm::AddFolderButtonClick);
    RemoveFileButton = button("&Remove File", 1, 2, &TPlayListForm::RemoveFileButtonClick);
    MoveUpButton = button("Move &Up", 2, 0, &TPlayListForm::MoveUpButtonClick);
    MoveDownButton = button("Move Do&wn", 2, 1, &TPlayListForm::MoveDownButtonClick);
    layout->addLayout(buttons);

    ShowPathCheckBox = new QCheckBox("Show &Path", this);
    PlayAllFilesCheck = new QCheckBox("Play all in Sequence", this);
    // clicked, unlike toggled, is not emitted by setChecked(), so ReadSettings() can set the box
    // without the settings being written back.
    connect(ShowPathCheckBox, &QCheckBox::clicked, this, &TPlayListForm::ShowPathCheckBoxClick);
    auto* checks = new QHBoxLayout;
    checks->addWidget(ShowPathCheckBox);
    checks->addWidget(PlayAllFilesCheck);
    checks->addStretch();
    layout->addLayout(checks);
    resize(299, 427);
}

int TPlayListForm::say(const std::string& text, unsigned flags) { return ask(owner_, text, flags); }

// The selection is read and set through this list; the hidden one follows by way of the handler in
// buildUi().
QTreeWidget* TPlayListForm::visibleList() const {
    return ShowPathCheckBox->isChecked() ? FilePathList : FileList;
}

// The row is a valid index into list_ only if showList() has run since list_ last changed.
std::optional<std::size_t> TPlayListForm::selection() const {
    const QModelIndexList rows = visibleList()->selectionModel()->selectedRows();
    if (rows.isEmpty()) return std::nullopt;
    return static_cast<std::size_t>(rows.first().row());
}

// An index past the end is ignored. The widgets must already match list_, because the index is
// checked against list_ but the item comes from the widget.
void TPlayListForm::select(std::size_t index) {
    if (index >= list_.size()) return;
    visibleList()->setCurrentItem(visibleList()->topLevelItem(int(index)));
}

void TPlayListForm::showList() {
    // Read before the lists are cleared, which loses the selection. What is kept is the row, not
    // the song, so the callers that move an entry select it again afterwards.
    const std::optional<std::size_t> kept = selection();
    // The lists are cleared and filled in turn and do not match in between, so the copying of
    // selections is off until both are complete.
    syncing_ = true;
    FileList->clear();
    FilePathList->clear();
    for (std::size_t i = 0; i < list_.size(); ++i) {
        // The constructor adds the item to its tree, which owns it; clear() deletes it at the next
        // rebuild.
        new QTreeWidgetItem(FileList, {shown(list_.name(i))});
        new QTreeWidgetItem(FilePathList, {shown(list_.paths()[i])});
    }
    syncing_ = false;
    // If row 4 was selected and only four entries are left, rows 0 to 3, nothing is selected.
    if (kept && *kept < list_.size()) select(*kept);
}

void TPlayListForm::updateRemoveButton() { RemoveFileButton->setEnabled(!list_.empty()); }

void TPlayListForm::ReadSettings() {
    const PlaylistSettings settings = readPlaylistSettings();
    // openPlaylist() asks for a file when pendingPath_ is empty or names no file. Without this
    // test, a last playlist that has been deleted would bring up the file dialog at every show.
    if (!settings.lastPlaylist.empty() && fs::fileExists(settings.lastPlaylist)) {
        pendingPath_ = settings.lastPlaylist;
        openPlaylist();
    }
    ShowPathCheckBox->setChecked(settings.showPath);
    // Must be empty again, or the Open Playlist button would reopen this file without asking.
    pendingPath_.clear();
}

// An untitled list stores an empty path, which ReadSettings() takes as no playlist to open.
void TPlayListForm::WriteSettings() { writePlaylistSettings({currentPath_, ShowPathCheckBox->isChecked()}); }

void TPlayListForm::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // The window counts as visible by now, so problems with the last playlist are told, unlike at
    // creation.
    FormShow();
}

// Builds the list anew from the stored settings; entries left from the last showing are dropped
// first.
void TPlayListForm::FormShow() {
    list_.clear();
    showList();
    ReadSettings();
    // ReadSettings() sets the check box without running its click handler, so the right list is
    // brought up here, before it is given the focus.
    applyShowPath();
    visibleList()->setFocus();
    // Replaces the selection if the loaded song is in the list; otherwise the selection stays.
    selectLoadedSong();
    updateRemoveButton();
    // Loading does not count as a change, so closing the window straight away asks nothing.
    modified_ = false;
}

bool TPlayListForm::openPlaylist() {
    std::string path;
    // A path waiting in pendingPath_ is opened without a dialog. Otherwise the user picks a file,
    // and cancelling returns before list_ is touched.
    if (!pendingPath_.empty() && fs::fileExists(pendingPath_)) {
        path = pendingPath_;
    } else {
        path = prompts().openFileName(fs::folderOf(currentPath_), kPlaylistFilter);
        if (path.empty()) return false;
    }
    list_.clear();
    showList();
    const PlaylistFileRead read = readPlaylistFile(path);
    // Messages belong to a window the user sees; the settings read at creation load quietly.
    const bool visible = isVisible();
    // Only a file read as a playlist gets past the switch; the other outcomes return false.
    switch (read.outcome) {
    case PlaylistFileRead::Outcome::Read:
        break;
    case PlaylistFileRead::Outcome::NoList:
        if (visible) say(path + " is not a playlist: it has no [FILE-LIST] section.", MB_ICONINFORMATION);
        return false;
    case PlaylistFileRead::Outcome::TooLarge:
        if (visible) say(path + " is too large to be a playlist.", MB_ICONERROR);
        return false;
    case PlaylistFileRead::Outcome::Unreadable:
        if (visible) say("Cannot read the playlist " + path + " .", MB_ICONERROR);
        return false;
    }
    list_.assign(read.paths);
    showList();
    // A playlist without entries still opens and becomes the current one. Invalid entries are told
    // once for the whole file and do not stop it from opening either.
    if (read.paths.empty() && visible) say("No files are added to the list", MB_ICONINFORMATION);
    if (read.invalid > 0 && visible) say("Some files are invalid or does not exists", MB_ICONINFORMATION);
    currentPath_ = path;
    setWindowTitle(shown("Playlist: " + fs::fileNameOf(path)));
    return true;
}

void TPlayListForm::OpenPlaylistButtonClick() {
    // The result is not used: the selection, the button and the settings are brought up to date
    // after a cancelled or failed opening too.
    openPlaylist();
    selectLoadedSong();
    updateRemoveButton();
    WriteSettings();
}

bool TPlayListForm::savePlaylist() {
    if (list_.empty()) {
        say("Please add some files first!", MB_ICONINFORMATION);
        return false;
    }
    std::string path = currentPath_;
    // Asks for a name only when the list has none or its file is gone; otherwise the file is
    // written again without a question.
    if (path.empty() || !fs::fileExists(path)) {
        path = prompts().saveFileName(fs::folderOf(currentPath_), "", kPlaylistFilter, 1).fileName;
        if (path.empty()) return false;
        // "party" becomes "party.pl", while a name typed with another extension keeps it.
        if (fs::extensionOf(path).empty()) path += ".pl";
    }
    if (!writePlaylistFile(path, list_.paths())) {
        say("Could not save the playlist " + path + " .", MB_ICONERROR);
        return false;
    }
    // Reached only after a successful write. A cancelled or failed save leaves modified_ as it
    // was, so a changed list is still asked about later.
    modified_ = false;
    currentPath_ = path;
    setWindowTitle(shown("Playlist: " + fs::fileNameOf(path)));
    say("playlist saved.", MB_ICONINFORMATION);
    return true;
}

void TPlayListForm::SavePlayListButtonClick() {
    savePlaylist();
    WriteSettings();
}

void TPlayListForm::NewPlaylistButtonClick() {
    // An untitled list, or a changed one, is offered for saving before it goes; a save the user then
    // cancels keeps it.
    const bool unsaved = modified_ || currentPath_.empty() || !fs::fileExists(currentPath_);
    // The question comes up only when there are entries to lose, and savePlaylist() runs only
    // after Yes. After No the list is cleared without saving.
    if (unsaved && !list_.empty() &&
        say("Do you want to save this playlist ?", MB_YESNO | MB_ICONQUESTION) == IDYES && !savePlaylist())
        return;
    list_.clear();
    showList();
    // Without a path, the next save asks for a name.
    currentPath_.clear();
    modified_ = false;
    setWindowTitle("Loaded: Untitled");
    updateRemoveButton();
}

// Inside the switch, continue goes on to the next path, while break leaves just the switch and
// meets the break after it, which ends the loop. Only a duplicate can do that. Songs appended
// before it stay, and the widgets are rebuilt once at the end. An empty vector adds nothing.
void TPlayListForm::addFiles(const std::vector<std::string>& paths) {
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const std::string& path = paths[i];
        // The last path has no next file to ask about, so a duplicate there gets a plain message.
        // Given a, b and c with b already listed, Yes goes on to c, and No stops with a added.
        const bool last = i + 1 == paths.size();
        switch (list_.check(path)) {
        case Playlist::AddCheck::Missing:
            continue;
        case Playlist::AddCheck::NotASong:
            say(path + "\r\nFile does not have a known extension.", MB_ICONWARNING);
            continue;
        case Playlist::AddCheck::Duplicate: {
            const std::string name = fs::fileNameOf(path);
            if (last) {
                say(name + " already exists in the list!", MB_ICONWARNING);
                break;
            }
            if (say(name + " already exists in the list!\r\nContinue with the next file ?",
                    MB_YESNO | MB_ICONQUESTION) == IDYES)
                continue;
            break;
        }
        case Playlist::AddCheck::Ok:
            list_.append(path);
            // Set only when a song is really appended, so a run of missing files or duplicates
            // does not lead to a question about saving.
            modified_ = true;
            continue;
        }
        break;  // a duplicate ended the adding
    }
    showList();
    updateRemoveButton();
}

void TPlayListForm::AddFileButtonClick() {
    const std::string folder = currentPath_.empty() ? std::string() : fs::folderOf(currentPath_);
    addFiles(
        prompts().openFileNames("Please add midi, karaoke, performance, mp3 files", folder, kSongFilter));
}

void TPlayListForm::AddFolderButtonClick() {
    const std::string folder =
        prompts().chooseFolder("Please choose a folder of songs", fs::folderOf(currentPath_));
    if (folder.empty()) return;
    // The folder's songs in name order; its other files are not songs to ask about.
    std::vector<std::string> songs;
    // Paths are held as the file system's bytes. decodeName() turns them into a QString for QDir
    // and encodeName() turns the results back.
    const QDir dir(QFile::decodeName(folder.c_str()));
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
        const std::string path = QFile::encodeName(dir.filePath(name)).toStdString();
        if (playlistAcceptsFile(path)) songs.push_back(path);
    }
    // This sets the final order, by the bytes of the path: capitals come before small letters, so
    // Zebra.mid stands before apple.mid.
    std::sort(songs.begin(), songs.end());
    if (songs.empty()) {
        say("The folder " + folder + " holds no midi, karaoke, performance or mp3 files.",
            MB_ICONINFORMATION);
        return;
    }
    addFiles(songs);
}

void TPlayListForm::RemoveFileButtonClick() {
    // Nothing is said for an empty list; the message below is for a list with entries but no
    // selection.
    if (visibleList()->topLevelItemCount() == 0) return;
    const std::optional<std::size_t> at = selection();
    if (!at) {
        say(kSelectSong, MB_ICONINFORMATION);
        return;
    }
    list_.remove(*at);
    showList();
    // The entry that moved into the row is selected, or the new last one: removing row 4 of five
    // leaves four, and min(4, 3) selects row 3. The test for an empty list is needed because
    // size() is unsigned and 0 - 1 would wrap round.
    if (!list_.empty()) select(std::min(*at, list_.size() - 1));
    updateRemoveButton();
    modified_ = true;
}

void TPlayListForm::MoveUpButtonClick() {
    const std::optional<std::size_t> at = selection();
    // The index is unsigned, so row 0 has to be stopped before 1 is taken from it.
    if (!at || *at == 0) return;
    list_.move(*at, *at - 1);
    showList();
    // showList() has put the selection back on the old row, which now holds the neighbour.
    // Selecting the new row lets repeated clicks carry the same song upwards.
    select(*at - 1);
    modified_ = true;
}

void TPlayListForm::MoveDownButtonClick() {
    const std::optional<std::size_t> at = selection();
    // The end of the list is not tested here but left to move(); when that returns false, there is
    // nothing to redraw or to mark as changed.
    if (!at || !list_.move(*at, *at + 1)) return;
    showList();
    select(*at + 1);
    modified_ = true;
}

void TPlayListForm::applyShowPath() {
    const bool paths = ShowPathCheckBox->isChecked();
    FileList->setVisible(!paths);
    FilePathList->setVisible(paths);
}

void TPlayListForm::ShowPathCheckBoxClick() {
    applyShowPath();
    WriteSettings();
    selectLoadedSong();
}

// The song's path goes through fs::shortPath() before the search. Without a match, the selection
// stays as it was.
void TPlayListForm::selectLoadedSong() {
    const std::optional<std::size_t> at = list_.find(fs::shortPath(host_.loadedSong()));
    if (at) select(*at);
}

void TPlayListForm::PlaySelection(bool doubleClick) {
    if (visibleList()->topLevelItemCount() == 0) return;
    const std::optional<std::size_t> at = selection();
    if (!at) {
        // Only a double click explains that nothing is selected; Enter then does nothing.
        if (doubleClick) say(kSelectSong, MB_ICONINFORMATION);
        return;
    }
    const std::string& path = list_.paths()[*at];
    // Both conditions are needed: a song that is loaded but not playing is started again.
    if (host_.songPlaying() && path == host_.loadedSong()) {
        say("This file is already being played.", MB_ICONINFORMATION);
        return;
    }
    host_.playFromPlaylist(path);
}

// The next song is counted from the selected row and not from the loaded song, so selecting
// another entry during playback changes what follows. With no selection, the sequence ends.
void TPlayListForm::PlayNextInSequence() {
    if (!PlayAllFilesCheck->isChecked()) return;
    const std::optional<std::size_t> at = selection();
    if (!at) return;
    const std::optional<std::size_t> next = list_.next(*at);
    if (!next) return;
    // The selection moves along with the song, which gives the next call its starting point.
    select(*next);
    const std::string& path = list_.paths()[*next];
    if (host_.songPlaying() && path == host_.loadedSong()) return;
    host_.playFromPlaylist(path);
}

void TPlayListForm::closeEvent(QCloseEvent* e) {
    // The question offers only Yes and No, and the window closes after either.
    if (modified_ &&
        say("Playlist has changed, Do you want to save it ?", MB_YESNO | MB_ICONQUESTION) == IDYES)
        savePlaylist();
    QDialog::closeEvent(e);
}

void TPlayListForm::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_F6) {
        close();
        return;
    }
    // Escape does not close the window (the close question comes with F6 or the close box).
    if (e->key() == Qt::Key_Escape) {
        // Taken here because QDialog::keyPressEvent() would call reject() on Escape.
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool TPlayListForm::eventFilter(QObject* watched, QEvent* e) {
    // The first click of the pair has already set the selection, so PlaySelection() finds the
    // entry under the pointer. Returning true keeps the double click from the list.
    if ((watched == FileList->viewport() || watched == FilePathList->viewport()) &&
        e->type() == QEvent::MouseButtonDblClick) {
        PlaySelection(true);
        return true;
    }
    if ((watched == FileList || watched == FilePathList) && e->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        // Key_Return is the main Enter key and Key_Enter the one on the keypad. Other keys go on
        // to the base class.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            PlaySelection(false);
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

}  // namespace lyrovia::gui
