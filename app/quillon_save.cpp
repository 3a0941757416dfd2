// The main window's commands that write the song: Save, Save As, and New, which may save on the way.
#include "app/prompt_service.h"
#include "app/quillon.h"
#include "platform/fs/fs.h"
#include "song/midi_file.h"

#include <QAction>
#include <QString>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lyrovia::gui {
namespace {

using messages::IDYES;
using messages::MB_ICONERROR;
using messages::MB_OK;
using messages::MB_YESNO;

constexpr const char* kSaveFilter = "Midi files (*.mid)|*.MID|Karaoke files (*.kar)|*.KAR";
constexpr int kMidiFilter = 1;
constexpr int kKaraokeFilter = 2;
// Names this long do not fit the program's path fields.
constexpr std::size_t kLongestName = 254;

std::string upperExtension(const std::string& path) {
    return QString::fromStdString(fs::extensionOf(path)).toUpper().toStdString();
}

enum class Attributes { Unreadable, Writable, ReadOnly };

// A file without any write permission is read-only even for a user who could write it anyway (the
// superuser): the owner marked it so.
Attributes attributesOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return Attributes::Unreadable;
    if ((st.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0) return Attributes::ReadOnly;
    return Attributes::Writable;
}

std::string readOnlyMessage(const std::string& path) {
    return path + " This file exists with read only attribute, please" +
           " Save As with a different file name.";
}

// The extension the chosen filter stands for replaces the typed one, or is added when none was typed.
std::string withFilterExtension(const std::string& name, int filterIndex) {
    const std::string ext = filterIndex == kKaraokeFilter ? ".KAR" : ".MID";
    return name.substr(0, name.size() - fs::extensionOf(name).size()) + ext;
}

// Cuts stale bytes of a longer former song off a song file. The saver writes over the file in place so
// that a performance keeps its recording behind the song; a plain song file has nothing behind it.
void trimToSongLength(const std::string& path, const std::string& workingCopy) {
    const auto length = fs::fileSize(workingCopy);
    if (!length) return;
    if (::truncate(path.c_str(), static_cast<off_t>(*length)) != 0) {
        // Not worth a message: the song itself is whole, and readers stop at its last track.
    }
}

}  // namespace

bool TQuillon::SaveSong() {
    // The saver would write through a read-only mark when we run with the rights to; the user set it.
    if (attributesOf(st_.SongPath) != Attributes::Writable) return false;
    const song::TrackShorts offsets =
        saveVelocityOffsets(st_.MasterVolume, st_.ChannelSettings, song::TrackInfoTable());
    if (!song::CopyMidiWithChanges(st_.WorkingMidiPath, st_.Tempo, savePrograms(st_.SavedInstrument),
                                   st_.SongPath, st_.KeyShift, offsets))
        return false;
    // The loader takes any extension starting ".pfc" for a performance; those keep their tail.
    if (upperExtension(st_.SongPath).substr(0, 4) != ".PFC")
        trimToSongLength(st_.SongPath, st_.WorkingMidiPath);
    st_.SongChanged = false;
    st_.SavedInstrument.fill(255);
    return true;
}

void TQuillon::showSaveFailure(const std::string& path) {
    // A save can fail on a writable file too (a working copy gone bad); that must not pass for success.
    if (attributesOf(path) == Attributes::ReadOnly)
        ask(handle_, readOnlyMessage(path), MB_OK);
    else
        ask(handle_, "Cannot Save File", MB_ICONERROR);
}

bool TQuillon::SavePerformance() {
    // Performances cannot be recorded yet, so nothing sets PerformanceUnsaved and no caller gets here.
    // Failing keeps the caller from discarding anything.
    return false;
}

void TQuillon::Save1Click() {
    if (!st_.SongLoaded) return;
    FileCommandScope command(*this);
    if (st_.SongChanged) {
        if (!SaveSong()) {
            showSaveFailure(st_.SongPath);
        } else if (!st_.PerformanceUnsaved) {
            // Reopening shows the song as saved: its new tempo is now the song's own.
            const std::string path = st_.SongPath;
            CloseSong();
            st_.SongPath = path;
            setWindowTitle(QString::fromStdString("Lyrovia - " + fs::fileNameOf(path)));
            LoadSong(path);
        }
    }
    if (st_.PerformanceUnsaved && SavePerformance()) st_.PerformanceUnsaved = false;
}

void TQuillon::SaveAs1Click() {
    if (!st_.SongLoaded) return;
    FileCommandScope command(*this);
    if (st_.PerformanceUnsaved) {
        SavePerformance();
        return;
    }
    const std::string ext = upperExtension(st_.SongPath);
    const int offered = ext == ".KAR" || ext == ".PFC" ? kKaraokeFilter : kMidiFilter;
    std::string name;
    for (;;) {
        const PromptService::SaveChoice choice = prompts().saveFileName(
            fs::folderOf(st_.SongPath), fs::fileNameOf(st_.SongPath), kSaveFilter, offered);
        if (choice.fileName.empty()) return;
        name = withFilterExtension(choice.fileName, choice.filterIndex);
        if (name.size() > kLongestName) {
            ask(handle_, "File name is too big,Please try again!", MB_ICONERROR);
            continue;
        }
        if (fs::fileExists(name) &&
            ask(handle_, "File: " + name + " already exists, Overwrite it?", MB_YESNO) != IDYES)
            continue;
        break;
    }
    if (attributesOf(name) == Attributes::ReadOnly) {
        ask(handle_, readOnlyMessage(name), MB_OK);
        return;
    }
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0644);
    struct stat st {};
    const bool regular = fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (fd >= 0) ::close(fd);
    if (!regular) {
        ask(handle_, "Cannot Create File .", MB_ICONERROR);
        return;
    }
    st_.SongChanged = true;
    st_.SongPath = name;
    Save1Click();
}

void TQuillon::New1Click() {
    FileCommandScope command(*this);
    RefreshRecentFiles("", true);
    st_.LastOpenedPath.clear();
    // A cancelled close keeps the song as it was: playable, with its lyrics and its font on screen.
    if (!CloseSong()) return;
    QFont font = LyricBox1->font();
    font.setFamily("Times new Roman");
    font.setPointSize(18);
    applyFontStyleCode(font, 0);
    LyricBox1->setFont(font);
    for (TBmpButton* b :
         {PlayButton, PauseButton, StopButton, RewindButton, FForwardButton, ResetPlayHeadButton})
        b->setOwnEnabled(false);
    for (QAction* a : {PlayMenuItem, PauseMenuItem, StopMenuItem, RewindMenuItem, ForwardMenuItem,
                       RewindToRepMenuItem, ClearPerfMenuItem, SavePerfMenuItem, Save1, SaveAs1})
        a->setEnabled(false);
    TempoSlider->setEnabled(false);
    KeySlider->setEnabled(false);
    MasterVolumeSlider->setEnabled(false);
    LyricPanel->hide();
}

}  // namespace lyrovia::gui
