// The main window's end when the program is told to stop from outside (a desktop logging out, kill,
// Ctrl+C in a terminal): Quit without its questions, since nobody is there to answer them. A changed
// song is kept as a recovery copy in the settings folder; the next start says where it is, or that it
// could not be kept.
#include "app/main_window/quillon.h"
#include "app/services/prompt_service.h"
#include "platform/fs/fs.h"
#include "platform/ini/ini_file.h"

#include <QString>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lyrovia::gui {
namespace {

constexpr const char* kRecoverySection = "Recovery";

std::string recoveryText(const std::string& song, const std::string& copy) {
    const std::string head = "Lyrovia was ended while " + song + " had changes that were not saved. They ";
    return copy.empty() ? head + "could not be kept." : head + "were kept in " + copy + " .";
}

}  // namespace

std::string recoveryFolder() { return fs::settingsFolder() + "Recovery/"; }

void TQuillon::EndOnSignal() {
    if (st().SongLoaded && st().SongChanged) {
        // A performance's song part is a karaoke song of its own.
        std::string name = fs::fileNameOf(st().SongPath);
        if (QString::fromStdString(fs::extensionOf(name)).toUpper().startsWith(".PFC"))
            name = name.substr(0, name.size() - fs::extensionOf(name).size()) + ".kar";
        std::string copy = recoveryFolder() + name;
        if (!fs::isDirectory(recoveryFolder()) && ::mkdir(recoveryFolder().c_str(), 0700) != 0) copy.clear();
        // The song writer fills a file that exists.
        const int fd =
            copy.empty() ? -1 : ::open(copy.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd >= 0) ::close(fd);
        if (!copy.empty() && (fd < 0 || !session_.writeSongWithChanges(copy))) {
            fs::removeFile(copy);
            copy.clear();
        }
        ini::writeString(iniPath_, kRecoverySection, "Song", st().SongPath);
        ini::writeString(iniPath_, kRecoverySection, "Copy", copy);
        // Kept or reported: closing has nothing left to ask about.
        st().SongChanged = false;
    }
    if (st().Playing || st().Paused) StopButtonClick();
    // A file handed over by a second copy is not opened into a closing window.
    handOffs_.clear();
    // A wizard open over the window ends as its Cancel ends it, putting the mixer back.
    if (audioWizard_ && audioWizard_->isVisible()) audioWizard_->reject();
    close();
}

void TQuillon::reportRecoveryCopy() {
    const std::string song = ini::readString(iniPath_, kRecoverySection, "Song", "");
    if (song.empty()) return;
    const std::string copy = ini::readString(iniPath_, kRecoverySection, "Copy", "");
    ini::eraseSection(iniPath_, kRecoverySection);
    ask(handle_, recoveryText(song, copy),
        copy.empty() ? messages::MB_ICONWARNING : messages::MB_ICONINFORMATION);
}

}  // namespace lyrovia::gui
