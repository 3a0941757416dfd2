// The main window's file commands: open, recent files, load and close a song (the session's), the file
// dialogs; the lyrics font and background commands.
#include "app/main_window/quillon.h"
#include "app/services/engine_library.h"
#include "app/services/lyric_font_steps.h"
#include "app/services/prompt_service.h"
#include "app/services/temp_space.h"
#include "platform/fs/fs.h"

#include <QAction>

#include <optional>

namespace lyrovia::gui {
namespace {

using messages::MB_ICONERROR;
using messages::MB_ICONINFORMATION;

// RIFF MIDI songs (.rmi) load like the others, so the dialog offers them too; each kind is offered in both
// cases, since this system tells song.kar and song.KAR apart.
constexpr const char* kOpenFilter =
    "Supported Types "
    "(*.mid,*.kar,*.rmi,*.pfc,*.mp3)|*.MID;*.mid;*.KAR;*.kar;*.RMI;*.rmi;*.pfc;*.PFC;*.mp3;*.MP3|"
    "Karaoke "
    "(*.kar)|*.KAR;*.kar|MIDI (*.mid)|*.mid;*.MID|RIFF MIDI (*.rmi)|*.rmi;*.RMI|Performance "
    "(*.pfc)|*.pfc;*.PFC|MP3 songs (*.mp3)|*.mp3;*.MP3";

}  // namespace

// The stored list is the source: it is read, reordered and written back before the menu is filled
// from it, so settings and menu agree. The menu needs at least as many actions as the list has
// entries, since the list's size bounds the loop; empty entries are hidden.
void TQuillon::RefreshRecentFiles(const std::string& path) {
    RecentFiles list = readRecentFiles(iniPath_);
    promoteRecentFile(list, path);
    writeRecentFiles(iniPath_, list);
    for (std::size_t i = 0; i < list.size(); ++i) {
        QAction* a = ui_.MRU[i];
        a->setVisible(!list[i].empty());
        // Slot 0 holding /a/R&B.kar gets the text "&1 /a/R&&B.kar": the single & makes 1 the
        // access key, the doubled one shows as a plain &. The path is filled in last, so a %1
        // inside a file name is not taken for a place marker.
        a->setText(QString("&%1 %2").arg(i + 1).arg(QString::fromStdString(list[i]).replace("&", "&&")));
        // The text is altered for display, so the untouched path travels in the data, where
        // MRU0Click picks it up.
        a->setData(QString::fromStdString(list[i]));
    }
}

void TQuillon::LoadSong(const std::string& path) {
    // Holds back handed-over songs until loading ends. Scopes nest: called from openHandedSong the
    // depth goes from 1 to 2 and back, and only the outermost scope queues the next song.
    FileCommandScope command(*this);
    session_.load(path);
    showControls();
}

bool TQuillon::CloseSong() {
    // Optional, so that a scope begun inside the if lasts to the end of the method and covers the
    // session's close.
    std::optional<FileCommandScope> command;
    if (st().SongLoaded) command.emplace(*this);
    const bool closed = session_.close();
    showControls();
    return closed;
}

// The new size is not stored here; WriteFontSettings saves whatever size the box has when it next
// runs.
void TQuillon::MagnifyButtonClick() {
    if (!st().LyricList || !ui_.MagnifyButton->ownEnabled()) return;
    QFont f = ui_.LyricBox1->font();
    f.setPointSize(stepLyricFont(f.pointSize(), true));
    ui_.LyricBox1->setFont(f);
    ui_.LyricBox1->SetLyrics(st().LyricList, false);
}

void TQuillon::DemagnifyButtonClick() {
    if (!st().LyricList || !ui_.DemagnifyButton->ownEnabled()) return;
    QFont f = ui_.LyricBox1->font();
    f.setPointSize(stepLyricFont(f.pointSize(), false));
    ui_.LyricBox1->setFont(f);
    ui_.LyricBox1->SetLyrics(st().LyricList, false);
}

void TQuillon::ReadFontSettings() {
    LyricLook look{ui_.LyricBox1->font(), ui_.LyricBox1->fontColour(), lyricCharSet_,
                   ui_.LyricBox1->backgroundColour()};
    look = readLyricLook(iniPath_, look);
    ui_.LyricBox1->setFont(look.font);
    ui_.LyricBox1->setFontColour(look.fontColour);
    ui_.LyricBox1->setBackgroundColour(look.background);
    // The character set is kept by the window, not the lyrics box, and has to be carried over
    // separately.
    lyricCharSet_ = look.charSet;
}

void TQuillon::WriteFontSettings() {
    // The last value stays empty because PaintButtonClick stores the background by itself.
    writeLyricFont(iniPath_, {ui_.LyricBox1->font(), ui_.LyricBox1->fontColour(), lyricCharSet_, {}});
}

void TQuillon::chooseLyricFont() {
    bool ok = false;
    const LyricFontChoice chosen =
        prompts().chooseFont({ui_.LyricBox1->font(), ui_.LyricBox1->fontColour()}, &ok);
    // Font and colour are applied whatever ok says; only the character set waits for a confirmed
    // choice.
    ui_.LyricBox1->setFont(chosen.font);
    ui_.LyricBox1->setFontColour(chosen.colour);
    if (ok) lyricCharSet_ = charSetForFamily(chosen.font.family(), lyricCharSet_);
    if (st().SongLoaded) ui_.LyricBox1->SetLyrics(st().LyricList, false);
}

void TQuillon::FontButtonClick() {
    if (!ui_.FontButton->ownEnabled()) return;
    chooseLyricFont();
    WriteFontSettings();
}

// Unlike FontButtonClick, this changes the lyrics box without writing the settings.
void TQuillon::Font1Click() {
    if (!ui_.Font1->isEnabled()) return;
    chooseLyricFont();
}

void TQuillon::PaintButtonClick() {
    bool ok = false;
    const QColor colour = prompts().chooseColour(ui_.LyricBox1->backgroundColour(), &ok);
    ui_.LyricBox1->setBackgroundColour(colour);
    writeLyricBackground(iniPath_, colour);
}

// Opens no FileCommandScope and makes no checks of its own: callers hold the scope and have
// checked temp space and the file's existence first.
bool TQuillon::openPath(const std::string& path) {
    const bool opened = session_.open(path);
    showControls();
    return opened;
}

void TQuillon::Open1Click() {
    FileCommandScope command(*this);
    if (!EnsureTempSpace(handle_)) return;
    std::string name;
    for (;;) {
        name = prompts().openFileName(fs::folderOf(st().LastOpenedPath), kOpenFilter);
        if (name.empty()) return;
        // Upper-casing lets song.Kar through as .KAR, although the dialog's filter lists only the
        // all-lower and all-upper spellings.
        const std::string ext = QString::fromStdString(fs::extensionOf(name)).toUpper().toStdString();
        if (ext == ".KAR" || ext == ".MID" || ext == ".RMI" || ext == ".PFC" || ext == ".MP3") break;
        ask(handle_, "Please Choose A Lyrovia File Type", MB_ICONINFORMATION);
    }
    if (!fs::fileExists(name)) {
        ask(handle_, "File not found : " + name, MB_ICONERROR);
        return;
    }
    openPath(name);
}

void TQuillon::MRU0Click(int index) {
    if (index < 0 || index >= static_cast<int>(ui_.MRU.size())) return;
    // A copy, so it stays valid if RefreshRecentFiles rewrites the action while the song opens.
    const std::string path = ui_.MRU[index]->data().toString().toStdString();
    if (path.empty()) return;
    FileCommandScope command(*this);
    if (!EnsureTempSpace(handle_)) return;
    if (!fs::fileExists(path)) {
        // The song that is loaded stays loaded, and can still be saved.
        ask(handle_, "File: " + path + " does not exist", MB_ICONERROR);
        return;
    }
    openPath(path);
}

}  // namespace lyrovia::gui
