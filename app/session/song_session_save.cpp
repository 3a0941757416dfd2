// The session's commands that write the song: Save, Save As to a chosen name, and the song with its
// changes written anywhere (the recovery copy too).
#include "app/session/song_save_levels.h"
#include "app/session/song_session.h"
#include "platform/fs/fs.h"
#include "platform/fs/write_beside.h"
#include "platform/messages/message_box.h"
#include "song/midi_file.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lyrovia::gui {
namespace {

using messages::MB_ICONERROR;
using messages::MB_OK;

std::string upperExtension(const std::string& path) {
    std::string ext = fs::extensionOf(path);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::toupper(c); });
    return ext;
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

bool SongSession::writeSongWithChanges(const std::string& target) const {
    const song::TrackShorts offsets =
        saveVelocityOffsets(st_.MasterVolume, st_.ChannelSettings, song::TrackInfoTable());
    return song::CopyMidiWithChanges(st_.WorkingMidiPath, {st_.Tempo, st_.FileTempo},
                                     savePrograms(st_.SavedInstrument), target, st_.KeyShift, offsets);
}

bool SongSession::save() {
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

void SongSession::showSaveFailure(const std::string& path) {
    // A save can fail on a writable file too (a working copy gone bad); that must not pass for success.
    if (attributesOf(path) == Attributes::ReadOnly)
        prompts_.ask(readOnlyMessage(path), MB_OK);
    else
        prompts_.ask("Cannot Save File", MB_ICONERROR);
}

bool SongSession::savePerformance() {
    // Performances cannot be recorded yet, so nothing sets PerformanceUnsaved and no caller gets here.
    // Failing keeps the caller from discarding anything.
    return false;
}

void SongSession::saveCommand() {
    if (!st_.SongLoaded) return;
    if (st_.SongChanged) {
        if (!save()) {
            showSaveFailure(st_.SongPath);
        } else if (!st_.PerformanceUnsaved) {
            // Reopening shows the song as saved: its new tempo is now the song's own.
            const std::string path = st_.SongPath;
            close();
            st_.SongPath = path;
            view_.showSong(path);
            load(path);
        }
    }
    if (st_.PerformanceUnsaved && savePerformance()) st_.PerformanceUnsaved = false;
}

void SongSession::saveAs(const std::string& name) {
    if (attributesOf(name) == Attributes::ReadOnly) {
        prompts_.ask(readOnlyMessage(name), MB_OK);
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
        prompts_.ask("Cannot Create File .", MB_ICONERROR);
        return;
    }
    const std::string previousPath = st_.SongPath;
    const bool previousChanged = st_.SongChanged;
    st_.SongChanged = true;
    st_.SongPath = name;
    saveCommand();
    if (st_.SongLoaded && st_.SongPath == name && st_.SongChanged) {
        // Not saved: the song is still the one it was, with its own file and its own changes.
        st_.SongPath = previousPath;
        st_.SongChanged = previousChanged;
        if (!existed) fs::removeFile(name);
    }
}

}  // namespace lyrovia::gui
