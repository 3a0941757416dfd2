// The session's file commands: load a song (its working copy, lyrics and tempo), close it (asking about
// its changes) and open another in its place.
#include "app/session/song_session.h"
#include "platform/fs/fs.h"
#include "platform/messages/message_box.h"
#include "song/lyric_encoding.h"
#include "song/midi_file.h"
#include "song/tempo_map.h"

#include <algorithm>
#include <cctype>

namespace lyrovia::gui {
namespace {

using messages::IDCANCEL;
using messages::IDYES;
using messages::MB_ICONERROR;
using messages::MB_ICONINFORMATION;
using messages::MB_OK;
using messages::MB_YESNO;
using messages::MB_YESNOCANCEL;

constexpr int kNoSongTempo = 120;
constexpr std::uint16_t kNoInstrument = 255;

// The extension, upper case and cut to four characters, so ".midi" reads as ".MID".
std::string loaderExtension(const std::string& path) {
    std::string ext = fs::extensionOf(path).substr(0, 4);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::toupper(c); });
    return ext;
}

}  // namespace

bool SongSession::convertToSplitCopy(const std::string& path, int& addedTracks) {
    std::string error;
    song::ConvertMidiFile(path, st_.SplitCopyPath, addedTracks, error);
    if (error.empty()) return true;
    prompts_.ask(error, MB_OK);
    fs::removeFile(st_.SplitCopyPath);
    st_.SplitCopyPath.clear();
    view_.showSong("");
    return false;
}

void SongSession::load(const std::string& path) {
    if (loaderExtension(path) == ".MP3") return loadMp3(path);
    // Changes belong to the song they were made to; whatever this file becomes starts unchanged.
    st_.SongChanged = false;
    // The lyrics font and background are the singer's from the start of the program on: a song opened
    // does not take back a font or colour chosen since.
    view_.showLyricsPanel();
    st_.MidiPartLength = 0;
    // The voice of the file loaded before goes; a performance brings its own.
    dropVoice();
    const std::string ext = loaderExtension(path);
    // A performance's lyrics and song length are read from the file itself: the voice chunk lies behind
    // its song part, and the split copy's song part may be longer or shorter.
    const bool performance = ext == ".PFC";
    st_.SplitCopyPath = prompts_.createTempFile("ZL");
    if (st_.SplitCopyPath.empty()) {
        // A program that is ending makes no files; the user has just been told why.
        if (!prompts_.programEnding()) prompts_.ask("Cannot Create File .", MB_ICONERROR);
        return;
    }
    int addedTracks = 0;
    if (!performance && !convertToSplitCopy(path, addedTracks)) return;
    view_.showLoading();
    view_.showSong(path);
    st_.SongLoaded = true;
    st_.SongControlsUsable = true;
    st_.SongPath = path;
    st_.WorkingMidiPath = performance ? path : st_.SplitCopyPath;

    int tempo = 120;  // the extraction's: the last tempo of the conductor track, not the opening one
    auto extract = [&](const std::string& mode) {
        freeLyrics();
        st_.LyricList = song::ExtractLyrics(st_.WorkingMidiPath, mode, tempo, st_.MidiPartLength);
        song::transcodeLyricList(st_.LyricList, st_.LyricEncoding);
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
            if (prompts_.ask(question, MB_YESNO) != IDYES) freeLyrics();
        }
        // The refused attempt must not leave its tempo and division behind.
        if (!st_.LyricList) extract(ext);
    }
    st_.SongDivision = song::LyricDivision();
    if (performance) {
        if (!convertToSplitCopy(path, addedTracks)) {
            // Nothing playable was made: leave no song behind that points at the performance file.
            freeLyrics();
            st_.SongLoaded = false;
            st_.SongPath.clear();
            st_.WorkingMidiPath.clear();
            st_.MidiPartLength = 0;
            view_.dropLyrics();
            return;
        }
        st_.WorkingMidiPath = st_.SplitCopyPath;
        if (st_.MidiPartLength > 0) readVoice(path);
        if (addedTracks > 0)
            prompts_.ask(
                "Since the MIDI file you wish to load contains MIDI events for more than one channels in a "
                "single track, Tolvane Lyrovia has split those tracks. This will however not interfere "
                "with the  way this file sounds.",
                MB_ICONINFORMATION);
    }

    // The tempo the song starts with: a tempo map that slows down later must not set the speed of all of it.
    setSongTempo(song::OpeningTempo(song::ReadTempoMap(st_.WorkingMidiPath).value_or(song::TempoMap{})));
    st_.LastLyricTick = 0;
    st_.WorkingCopyPresent = fs::fileExists(st_.WorkingMidiPath);
    if (st_.LyricList) st_.WordsClosed = false;
    view_.useSongColours();
    view_.showLyrics(st_.LyricList);
    view_.refreshRecentFiles(path);
    view_.loadSyncSettings(path);
}

bool SongSession::close() {
    if (!st_.SongLoaded) {
        // A reload that failed leaves no song, but a slider moved since must not mark the next one.
        st_.SongChanged = false;
        return true;
    }
    // A take under way becomes the performance's voice, which the question below can save.
    finishRecording();
    if (st_.Playing || st_.Paused) {
        stopEngine();
        view_.refreshRecentFiles("");
    }
    view_.releasePauseLook();
    while (st_.SongChanged) {
        const int answer =
            prompts_.ask("The file " + st_.SongPath + "  has changed. Do you want to save it ?",
                         MB_YESNOCANCEL | MB_ICONERROR);
        if (answer == IDCANCEL) return false;
        if (answer != IDYES) break;
        if (!save()) {
            showSaveFailure(st_.SongPath);
            return false;
        }
    }
    st_.SongChanged = false;
    if (st_.PerformanceUnsaved) {
        if (prompts_.ask("Performance is not saved. Do you want to save it ?", MB_YESNO | MB_ICONERROR) ==
            IDYES) {
            if (!savePerformance()) return false;
        }
        st_.PerformanceUnsaved = false;
    }
    // The voice belongs to the song closed: saved in its file, or refused.
    dropVoice();
    if (!st_.SplitCopyPath.empty()) fs::removeFile(st_.SplitCopyPath);
    st_.SplitCopyPath.clear();
    st_.SongLoaded = false;
    st_.Mp3Song = false;
    st_.Mp3LengthMs = 0;
    st_.Starting = false;
    st_.WorkingCopyPresent = false;
    st_.WorkingMidiPath.clear();
    st_.SongPath.clear();
    st_.ExportedWavePath.clear();
    st_.ExportedMp3Path.clear();
    st_.FirstPlayDone = false;
    view_.saveSyncSettings();
    if (st_.LyricList) st_.WordsClosed = true;
    freeLyrics();
    view_.showSong("");
    setSongTempo(kNoSongTempo);
    st_.KeyShift = 0;
    view_.showKey(0);
    st_.LastLyricTick = 0;
    st_.ShownInstrument.fill(kNoInstrument);
    st_.SavedInstrument.fill(kNoInstrument);
    st_.ChannelSettings = {};
    view_.dropLyrics();
    return true;
}

bool SongSession::open(const std::string& path) {
    st_.LastOpenedPath = path;
    if (!close()) return false;
    st_.ShownInstrument.fill(kNoInstrument);
    st_.SavedInstrument.fill(kNoInstrument);
    load(path);
    // A newly opened song starts at its own tempo and key.
    setSongTempo(st_.FileTempo);
    st_.KeyShift = 0;
    view_.showKey(0);
    return true;
}

bool SongSession::newSong() {
    st_.LastOpenedPath.clear();
    if (!close()) return false;
    st_.DiskChecked = false;
    st_.SongControlsUsable = false;
    return true;
}

}  // namespace lyrovia::gui
