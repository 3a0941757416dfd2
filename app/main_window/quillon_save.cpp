// The main window's commands that write the song: Save, Save As, and New, which may save on the way.
#include "app/main_window/quillon.h"
#include "app/services/prompt_service.h"
#include "platform/fs/fs.h"
#include "platform/fs/write_beside.h"
#include "song/midi_file.h"

#include <QAction>
#include <QString>

#include <cstdint>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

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

// The extension the chosen filter stands for replaces the typed one, or is added when none was typed. A
// typed one that already is the filter's, in any case, stays as typed: on this system song.mid and
// song.MID are two files, and the user meant the one named.
std::string withFilterExtension(const std::string& name, int filterIndex) {
    const std::string ext = filterIndex == kKaraokeFilter ? ".KAR" : ".MID";
    if (upperExtension(name) == ext) return name;
    return name.substr(0, name.size() - fs::extensionOf(name).size()) + ext;
}

// The new song is written beside the target and takes its place only once whole, so a save that fails
// (a full disk, a working copy gone bad) leaves the old file as it was. A performance keeps its voice:
// everything behind the old song part follows the new one, whatever its length now.
template <typename WriteSong>
bool replaceSongFile(const std::string& named, std::uint64_t keptFrom, WriteSong writeSong) {
    // A link keeps pointing at the song: the file it leads to is the one replaced.
    char* real = ::realpath(named.c_str(), nullptr);
    if (!real) return false;
    const std::string target = real;
    std::free(real);
    struct stat old {};
    if (::stat(target.c_str(), &old) != 0 || !S_ISREG(old.st_mode)) return false;
    if (keptFrom > static_cast<std::uint64_t>(old.st_size)) return false;
    return fs::writeBesideAndRename(
        target,
        [&](const std::string& temp) {
            return writeSong(temp) && (keptFrom == 0 || fs::appendFileTail(target, keptFrom, temp));
        },
        old.st_mode);
}

}  // namespace

bool TQuillon::writeSongWithChanges(const std::string& target) const {
    const song::TrackShorts offsets =
        saveVelocityOffsets(st_.MasterVolume, st_.ChannelSettings, song::TrackInfoTable());
    return song::CopyMidiWithChanges(st_.WorkingMidiPath, {st_.Tempo, st_.FileTempo},
                                     savePrograms(st_.SavedInstrument), target, st_.KeyShift, offsets);
}

bool TQuillon::SaveSong() {
    // The saver would write through a read-only mark when we run with the rights to; the user set it.
    if (attributesOf(st_.SongPath) != Attributes::Writable) return false;
    // The loader takes any extension starting ".pfc" for a performance; its voice lies behind the song
    // part it was loaded with. Without that length the voice could not be found again: nothing is written.
    const bool performance = upperExtension(st_.SongPath).substr(0, 4) == ".PFC";
    if (performance && st_.MidiPartLength == 0) return false;
    const bool saved = replaceSongFile(st_.SongPath, performance ? st_.MidiPartLength : 0,
                                       [&](const std::string& temp) { return writeSongWithChanges(temp); });
    if (!saved) return false;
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
    // Made here when new so that its folder is known to take it; an existing one is left as it is until
    // the new song has been written whole.
    const bool existed = fs::fileExists(name);
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644);
    struct stat st {};
    const bool regular = fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (fd >= 0) ::close(fd);
    if (!regular) {
        if (fd >= 0 && !existed) fs::removeFile(name);
        ask(handle_, "Cannot Create File .", MB_ICONERROR);
        return;
    }
    const std::string previousPath = st_.SongPath;
    const bool previousChanged = st_.SongChanged;
    st_.SongChanged = true;
    st_.SongPath = name;
    Save1Click();
    if (st_.SongLoaded && st_.SongPath == name && st_.SongChanged) {
        // Not saved: the song is still the one it was, with its own file and its own changes.
        st_.SongPath = previousPath;
        st_.SongChanged = previousChanged;
        if (!existed) fs::removeFile(name);
    }
}

void TQuillon::New1Click() {
    FileCommandScope command(*this);
    RefreshRecentFiles("", true);
    st_.LastOpenedPath.clear();
    // A cancelled close keeps the song as it was: playable, with its lyrics and its font on screen.
    if (!CloseSong()) return;
    QFont font = ui_.LyricBox1->font();
    font.setFamily("Times new Roman");
    font.setPointSize(18);
    applyFontStyleCode(font, 0);
    ui_.LyricBox1->setFont(font);
    for (TBmpButton* b : {ui_.PlayButton, ui_.PauseButton, ui_.StopButton, ui_.RewindButton,
                          ui_.FForwardButton, ui_.ResetPlayHeadButton})
        b->setOwnEnabled(false);
    for (QAction* a :
         {ui_.PlayMenuItem, ui_.PauseMenuItem, ui_.StopMenuItem, ui_.RewindMenuItem, ui_.ForwardMenuItem,
          ui_.RewindToRepMenuItem, ui_.ClearPerfMenuItem, ui_.SavePerfMenuItem, ui_.Save1, ui_.SaveAs1})
        a->setEnabled(false);
    ui_.TempoSlider->setEnabled(false);
    ui_.KeySlider->setEnabled(false);
    ui_.MasterVolumeSlider->setEnabled(false);
    ui_.LyricPanel->hide();
}

}  // namespace lyrovia::gui
