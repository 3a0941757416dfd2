// The main window's commands that write the song: Save, Save As (its dialog), and New, which may save on
// the way. The writing is the session's.
#include "app/main_window/quillon.h"
#include "app/services/lyric_font_steps.h"
#include "app/services/prompt_service.h"
#include "platform/fs/fs.h"

#include <QAction>
#include <QString>

namespace lyrovia::gui {
namespace {

using messages::IDYES;
using messages::MB_ICONERROR;
using messages::MB_YESNO;

constexpr const char* kSaveFilter = "Midi files (*.mid)|*.MID|Karaoke files (*.kar)|*.KAR";
constexpr int kMidiFilter = 1;
constexpr int kKaraokeFilter = 2;
// Names this long do not fit the program's path fields.
constexpr std::size_t kLongestName = 254;

std::string upperExtension(const std::string& path) {
    return QString::fromStdString(fs::extensionOf(path)).toUpper().toStdString();
}

// The extension the chosen filter stands for replaces the typed one, or is added when none was typed. A
// typed one that already is the filter's, in any case, stays as typed: on this system song.mid and
// song.MID are two files, and the user meant the one named.
std::string withFilterExtension(const std::string& name, int filterIndex) {
    const std::string ext = filterIndex == kKaraokeFilter ? ".KAR" : ".MID";
    if (upperExtension(name) == ext) return name;
    return name.substr(0, name.size() - fs::extensionOf(name).size()) + ext;
}

}  // namespace

void TQuillon::Save1Click() {
    if (!st().SongLoaded) return;
    FileCommandScope command(*this);
    session_.saveCommand();
    showControls();
}

void TQuillon::SaveAs1Click() {
    if (!st().SongLoaded) return;
    FileCommandScope command(*this);
    if (st().PerformanceUnsaved) {
        session_.savePerformance();
        showControls();
        return;
    }
    const std::string ext = upperExtension(st().SongPath);
    const int offered = ext == ".KAR" || ext == ".PFC" ? kKaraokeFilter : kMidiFilter;
    std::string name;
    for (;;) {
        const PromptService::SaveChoice choice = prompts().saveFileName(
            fs::folderOf(st().SongPath), fs::fileNameOf(st().SongPath), kSaveFilter, offered);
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
    session_.saveAs(name);
    showControls();
}

void TQuillon::New1Click() {
    FileCommandScope command(*this);
    RefreshRecentFiles("");
    // A cancelled close keeps the song as it was: playable, with its lyrics and its font on screen.
    const bool closed = session_.newSong();
    showControls();
    if (!closed) return;
    QFont font = ui_.LyricBox1->font();
    font.setFamily("Times new Roman");
    font.setPointSize(18);
    applyFontStyleCode(font, 0);
    ui_.LyricBox1->setFont(font);
    ui_.LyricPanel->hide();
}

}  // namespace lyrovia::gui
