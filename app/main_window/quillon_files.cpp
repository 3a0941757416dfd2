// The main window's file commands: open, recent files, load and close a song; the lyrics font and
// background commands.
#include "app/main_window/quillon.h"
#include "app/services/engine_library.h"
#include "app/services/lyric_font_steps.h"
#include "app/services/prompt_service.h"
#include "app/services/temp_files.h"
#include "app/services/temp_space.h"
#include "app/services/termination.h"
#include "platform/fs/fs.h"
#include "song/midi_file.h"
#include "song/tempo_map.h"

#include <QAction>

namespace lyrovia::gui {
namespace {

using messages::IDCANCEL;
using messages::IDYES;
using messages::MB_ICONERROR;
using messages::MB_ICONINFORMATION;
using messages::MB_OK;
using messages::MB_YESNO;
using messages::MB_YESNOCANCEL;

// RIFF MIDI songs (.rmi) load like the others, so the dialog offers them too; each kind is offered in both
// cases, since this system tells song.kar and song.KAR apart.
constexpr const char* kOpenFilter =
    "Supported Types (*.mid,*.kar,*.rmi,*.pfc)|*.MID;*.mid;*.KAR;*.kar;*.RMI;*.rmi;*.pfc;*.PFC|Karaoke "
    "(*.kar)|*.KAR;*.kar|MIDI (*.mid)|*.mid;*.MID|RIFF MIDI (*.rmi)|*.rmi;*.RMI|Performance "
    "(*.pfc)|*.pfc;*.PFC";

// The extension, upper case and cut to four characters, so ".midi" reads as ".MID".
std::string loaderExtension(const std::string& path) {
    return QString::fromStdString(fs::extensionOf(path)).left(4).toUpper().toStdString();
}

}  // namespace

void TQuillon::freeLyrics() {
    if (!st_.LyricList) return;
    // The panel must let go of the list before it is freed.
    ui_.LyricBox1->SetLyrics(nullptr, true);
    song::FreeLyricList(st_.LyricList);
    st_.LyricList = nullptr;
}

void TQuillon::RefreshRecentFiles(const std::string& path, bool exportsEnabled) {
    RecentFiles list = readRecentFiles(iniPath_);
    promoteRecentFile(list, path);
    writeRecentFiles(iniPath_, list);
    for (std::size_t i = 0; i < list.size(); ++i) {
        QAction* a = ui_.MRU[i];
        a->setVisible(!list[i].empty());
        a->setText(QString("&%1 %2").arg(i + 1).arg(QString::fromStdString(list[i]).replace("&", "&&")));
        a->setData(QString::fromStdString(list[i]));
        a->setEnabled(exportsEnabled);
    }
}

bool TQuillon::convertToSplitCopy(const std::string& path, int& addedTracks) {
    std::string error;
    song::ConvertMidiFile(path, st_.SplitCopyPath, addedTracks, error);
    if (error.empty()) return true;
    ask(handle_, error, MB_OK);
    fs::removeFile(st_.SplitCopyPath);
    st_.SplitCopyPath.clear();
    setWindowTitle("Lyrovia");
    return false;
}

void TQuillon::LoadSong(const std::string& path) {
    FileCommandScope command(*this);
    // Changes belong to the song they were made to; whatever this file becomes starts unchanged.
    st_.SongChanged = false;
    // The lyrics font and background are the singer's from the start of the program on: the settings file
    // is read once, and a song opened does not take back a font or colour chosen since.
    ui_.LyricPanel->show();
    st_.MidiPartLength = 0;
    const std::string ext = loaderExtension(path);
    // A performance's lyrics and song length are read from the file itself: the voice chunk lies behind
    // its song part, and the split copy's song part may be longer or shorter.
    const bool performance = ext == ".PFC";
    st_.SplitCopyPath = CreateTempFile("ZL");
    if (st_.SplitCopyPath.empty()) {
        // A program that is ending makes no files; the user has just been told why.
        if (!programTerminating()) ask(handle_, "Cannot Create File .", MB_ICONERROR);
        return;
    }
    int addedTracks = 0;
    if (!performance && !convertToSplitCopy(path, addedTracks)) return;
    ui_.LyricBox1->ShowLoadingMessage();
    setWindowTitle(QString::fromStdString("Lyrovia - " + fs::fileNameOf(path)));
    st_.SongLoaded = true;
    st_.SongPath = path;
    st_.WorkingMidiPath = performance ? path : st_.SplitCopyPath;

    int tempo = 120;  // the extraction's: the last tempo of the conductor track, not the opening one
    auto extract = [&](const std::string& mode) {
        freeLyrics();
        st_.LyricList = song::ExtractLyrics(st_.WorkingMidiPath, mode, tempo, st_.MidiPartLength);
    };
    extract(performance ? ".KAR" : ext);
    if (performance && !st_.LyricList) extract(".MID");
    if (!st_.LyricList && (ext == ".MID" || ext == ".KAR")) {
        // Many files carry their words in the other convention: offer it only when it finds some.
        const std::string other = ext == ".MID" ? ".KAR" : ".MID";
        extract(other);
        if (st_.LyricList) {
            const std::string question =
                ext == ".MID" ? "This file does not contain lyrics in the standard MID format.Do you want "
                                "Tolvane Lyrovia to try to extract lyrics as if this file were a KAR file ?"
                              : "This file does not contain lyrics in the standard KAR format.Do you want "
                                "Tolvane Lyrovia to try to extract lyrics as if this file were a MID file ?";
            if (ask(handle_, question, MB_YESNO) != IDYES) freeLyrics();
        }
        // The refused attempt must not leave its tempo and division behind.
        if (!st_.LyricList) extract(ext);
    }
    st_.SongDivision = song::LyricDivision();
    ui_.TempoSlider->setEnabled(true);
    ui_.FileStatusDisplay->setFileLoaded(st_.MidiPartLength > 0 ? TFileLoadedType::midiKaraoke
                                                                : TFileLoadedType::none);
    if (performance) {
        if (!convertToSplitCopy(path, addedTracks)) {
            // Nothing playable was made: leave no song behind that points at the performance file.
            freeLyrics();
            st_.SongLoaded = false;
            st_.SongPath.clear();
            st_.WorkingMidiPath.clear();
            st_.MidiPartLength = 0;
            ui_.LyricBox1->SetLyrics(nullptr, true);
            ui_.FileStatusDisplay->setFileLoaded(TFileLoadedType::none);
            return;
        }
        st_.WorkingMidiPath = st_.SplitCopyPath;
        if (addedTracks > 0)
            ask(handle_,
                "Since the MIDI file you wish to load contains MIDI events for more than one channels in a "
                "single track, Tolvane Lyrovia has split those tracks. This will however not interfere "
                "with the  way this file sounds.",
                MB_ICONINFORMATION);
    }

    // The tempo the song starts with: a tempo map that slows down later must not set the speed of all of it.
    setSongTempo(song::OpeningTempo(song::ReadTempoMap(st_.WorkingMidiPath).value_or(song::TempoMap{})));
    st_.LastLyricTick = 0;
    // Grey is the colour of a panel without a song; sung words must not look like that.
    if (ui_.LyricBox1->fontColour() == QColor(0x80, 0x80, 0x80)) ui_.LyricBox1->setFontColour(Qt::black);
    ui_.LyricBox1->SetLyrics(st_.LyricList, false);
    if (st_.LyricList) {
        for (TSimpleBmpButton* b : {ui_.FontButton, ui_.MagnifyButton, ui_.DemagnifyButton})
            b->setOwnEnabled(true);
        ui_.Font1->setEnabled(true);
    }
    setFileCommands(true);
    ui_.KeySlider->setEnabled(true);
    ui_.MasterVolumeSlider->setEnabled(true);
    setTransport(false);
    RefreshRecentFiles(recentFileEntry(path), true);
}

bool TQuillon::CloseSong() {
    if (!st_.SongLoaded) {
        // A reload that failed leaves no song, but a slider moved since must not mark the next one.
        st_.SongChanged = false;
        return true;
    }
    FileCommandScope command(*this);
    if (st_.Playing || st_.Paused) {
        StopEngine();
        RefreshRecentFiles("", true);
    }
    ui_.PauseButton->setPaused(false);
    while (st_.SongChanged) {
        const int answer =
            ask(handle_, "The file " + st_.SongPath + "  has changed. Do you want to save it ?",
                MB_YESNOCANCEL | MB_ICONERROR);
        if (answer == IDCANCEL) return false;
        if (answer != IDYES) break;
        if (!SaveSong()) {
            showSaveFailure(st_.SongPath);
            return false;
        }
    }
    st_.SongChanged = false;
    // Only recording sets PerformanceUnsaved, and the program cannot record yet: never taken for now.
    // Recording adds the deletion of the refused take here.
    if (st_.PerformanceUnsaved) {
        if (ask(handle_, "Performance is not saved. Do you want to save it ?", MB_YESNO | MB_ICONERROR) ==
            IDYES) {
            if (!SavePerformance()) return false;
        }
        st_.PerformanceUnsaved = false;
    }
    if (!st_.SplitCopyPath.empty()) fs::removeFile(st_.SplitCopyPath);
    st_.SplitCopyPath.clear();
    st_.SongLoaded = false;
    st_.WorkingMidiPath.clear();
    st_.SongPath.clear();
    st_.FirstPlayDone = false;
    if (st_.LyricList) {
        freeLyrics();
        for (TSimpleBmpButton* b : {ui_.FontButton, ui_.MagnifyButton, ui_.DemagnifyButton})
            b->setOwnEnabled(false);
        ui_.Font1->setEnabled(false);
    }
    setWindowTitle("Lyrovia");
    setSongTempo(120);
    st_.KeyShift = 0;
    ui_.KeySlider->setPosition(0);
    showHint();
    st_.LastLyricTick = 0;
    st_.ShownInstrument.fill(255);
    st_.SavedInstrument.fill(255);
    st_.ChannelSettings = {};
    ui_.LyricBox1->SetLyrics(nullptr, true);
    ui_.FileStatusDisplay->setFileLoaded(TFileLoadedType::none);
    setTransport(false);
    ui_.PlayButton->setOwnEnabled(false);
    ui_.PlayMenuItem->setEnabled(false);
    return true;
}

void TQuillon::MagnifyButtonClick() {
    if (!st_.LyricList || !ui_.MagnifyButton->ownEnabled()) return;
    QFont f = ui_.LyricBox1->font();
    f.setPointSize(stepLyricFont(f.pointSize(), true));
    ui_.LyricBox1->setFont(f);
    ui_.LyricBox1->SetLyrics(st_.LyricList, false);
}

void TQuillon::DemagnifyButtonClick() {
    if (!st_.LyricList || !ui_.DemagnifyButton->ownEnabled()) return;
    QFont f = ui_.LyricBox1->font();
    f.setPointSize(stepLyricFont(f.pointSize(), false));
    ui_.LyricBox1->setFont(f);
    ui_.LyricBox1->SetLyrics(st_.LyricList, false);
}

void TQuillon::ReadFontSettings() {
    LyricLook look{ui_.LyricBox1->font(), ui_.LyricBox1->fontColour(), lyricCharSet_,
                   ui_.LyricBox1->backgroundColour()};
    look = readLyricLook(iniPath_, look);
    ui_.LyricBox1->setFont(look.font);
    ui_.LyricBox1->setFontColour(look.fontColour);
    ui_.LyricBox1->setBackgroundColour(look.background);
    lyricCharSet_ = look.charSet;
}

void TQuillon::WriteFontSettings() {
    writeLyricFont(iniPath_, {ui_.LyricBox1->font(), ui_.LyricBox1->fontColour(), lyricCharSet_, {}});
}

void TQuillon::chooseLyricFont() {
    bool ok = false;
    const LyricFontChoice chosen =
        prompts().chooseFont({ui_.LyricBox1->font(), ui_.LyricBox1->fontColour()}, &ok);
    ui_.LyricBox1->setFont(chosen.font);
    ui_.LyricBox1->setFontColour(chosen.colour);
    if (ok) lyricCharSet_ = charSetForFamily(chosen.font.family(), lyricCharSet_);
    if (st_.SongLoaded) ui_.LyricBox1->SetLyrics(st_.LyricList, false);
}

void TQuillon::FontButtonClick() {
    if (!ui_.FontButton->ownEnabled()) return;
    chooseLyricFont();
    WriteFontSettings();
}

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

bool TQuillon::openPath(const std::string& path) {
    st_.LastOpenedPath = path;
    if (!CloseSong()) return false;
    st_.ShownInstrument.fill(255);
    st_.SavedInstrument.fill(255);
    LoadSong(path);
    // A newly opened song starts at its own tempo and key.
    setSongTempo(st_.FileTempo);
    st_.KeyShift = 0;
    ui_.KeySlider->setPosition(0);
    showHint();
    return true;
}

void TQuillon::Open1Click() {
    FileCommandScope command(*this);
    if (!EnsureTempSpace(handle_)) return;
    std::string name;
    for (;;) {
        name = prompts().openFileName(fs::folderOf(st_.LastOpenedPath), kOpenFilter);
        if (name.empty()) return;
        const std::string ext = QString::fromStdString(fs::extensionOf(name)).toUpper().toStdString();
        if (ext == ".KAR" || ext == ".MID" || ext == ".RMI" || ext == ".PFC") break;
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
    const std::string path = ui_.MRU[index]->data().toString().toStdString();
    if (path.empty()) return;
    FileCommandScope command(*this);
    if (!EnsureTempSpace(handle_)) return;
    if (!fs::fileExists(path)) {
        ui_.Save1->setEnabled(false);
        ui_.SaveAs1->setEnabled(false);
        ui_.New1->setEnabled(true);
        ui_.Open1->setEnabled(true);
        ask(handle_, "File: " + path + " does not exist", MB_ICONERROR);
        return;
    }
    openPath(path);
}

}  // namespace lyrovia::gui
