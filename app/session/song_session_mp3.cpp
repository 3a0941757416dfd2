// MP3 songs: decoded into a wave file at load (the split copy) and played through the wave library, their
// Lyrics3 lyrics timed in seconds, so the lyrics panel is handed the seconds played where a MIDI song
// hands it ticks.
#include "app/session/song_session.h"
#include "platform/fs/fs.h"
#include "platform/messages/message_box.h"
#include "song/lyric_encoding.h"
#include "song/mp3_lyrics.h"

#include <algorithm>

namespace lyrovia::gui {
namespace {

using messages::MB_ICONERROR;
using messages::MB_ICONWARNING;

}  // namespace

void SongSession::loadMp3(const std::string& path) {
    st_.SongChanged = false;
    view_.showLyricsPanel();
    st_.MidiPartLength = 0;
    dropVoice();
    if (!mp3_) {
        prompts_.ask("MP3 songs cannot be played here.", MB_ICONERROR);
        return;
    }
    st_.SplitCopyPath = prompts_.createTempFile("ZL");
    if (st_.SplitCopyPath.empty()) {
        if (!prompts_.programEnding()) prompts_.ask("Cannot Create File .", MB_ICONERROR);
        return;
    }
    view_.showLoading();
    std::string error;
    if (!mp3_->decode(path, st_.SplitCopyPath, error)) {
        prompts_.ask(error.empty() ? "Could not decode " + path : error, MB_ICONERROR);
        fs::removeFile(st_.SplitCopyPath);
        st_.SplitCopyPath.clear();
        view_.showSong("");
        view_.dropLyrics();
        return;
    }
    freeLyrics();
    int code = song::kMp3LyricsNone;
    song::ReadMp3Lyrics(path, st_.LyricList, code);
    song::transcodeLyricList(st_.LyricList, st_.LyricEncoding);
    // A song without a Lyrics3 block plays with "No Lyrics Available"; one whose block is damaged says so.
    if (code == song::kMp3LyricsReadFailed || code == song::kMp3LyricsShortOrNoBegin)
        prompts_.ask("The lyrics stored in " + path + " could not be read; the song plays without them.",
                     MB_ICONWARNING);
    st_.Mp3Song = true;
    st_.Mp3LengthMs = mp3_->lengthMs(path);
    st_.Mp3StartMs = 0;
    st_.SongLoaded = true;
    st_.SongControlsUsable = true;
    st_.SongPath = path;
    st_.WorkingMidiPath = st_.SplitCopyPath;
    st_.WorkingCopyPresent = fs::fileExists(st_.WorkingMidiPath);
    st_.LastLyricTick = 0;
    if (st_.LyricList) st_.WordsClosed = false;
    view_.showSong(path);
    view_.useSongColours();
    view_.showLyrics(st_.LyricList);
    view_.refreshRecentFiles(path);
}

void SongSession::playMp3() {
    if (st_.Playing || st_.WorkingMidiPath.empty()) return;
    view_.releasePauseLook();
    if (st_.Paused) {
        mp3_->pause();  // the toggle resumes
    } else {
        if (!mp3_->play(st_.WorkingMidiPath)) {
            prompts_.ask("Could not initialize playback.", MB_ICONERROR);
            return;
        }
        st_.Mp3StartMs = 0;
    }
    // The wave starts at once: there is no start message to wait for.
    st_.Playing = true;
    st_.Paused = st_.Starting = st_.NotYetPlaying = false;
    st_.PlaylistStarting = false;
    st_.FirstPlayDone = true;
    view_.runPlayerTimer(true);
    view_.refreshRecentFiles("");
}

void SongSession::pauseMp3() {
    if (!st_.Playing) return;
    mp3_->pause();
    st_.Playing = false;
    st_.Paused = true;
    view_.runPlayerTimer(false);
}

void SongSession::stopMp3() {
    if (!st_.Playing && !st_.Paused) return;
    mp3_->stop();
    ++mp3ClosesPending_;
    resetMp3Position();
    view_.showLyrics(st_.LyricList);
}

void SongSession::resetMp3Position() {
    st_.Playing = st_.Paused = st_.Starting = false;
    st_.Mp3StartMs = 0;
    st_.LastLyricTick = 0;
    view_.runPlayerTimer(false);
    view_.showProgress(0);
    view_.clearReadouts();
    view_.rewindLyrics();
    view_.releasePauseLook();
    view_.refreshRecentFiles("");
}

void SongSession::seekMp3(std::int64_t milliseconds) {
    if (!st_.Playing) return;
    milliseconds = std::clamp<std::int64_t>(milliseconds, 0, st_.Mp3LengthMs);
    // The wave library moves by whole seconds.
    const auto seconds = static_cast<std::int32_t>(milliseconds / 1000);
    mp3_->seek(seconds);
    st_.Mp3StartMs = static_cast<std::uint32_t>(seconds) * 1000;
    // Words already sung are laid out again when the song goes back.
    view_.showLyrics(st_.LyricList);
    st_.LastLyricTick = -1;
    view_.runPlayerTimer(true);
}

void SongSession::pollMp3(bool knobHeld) {
    if (!st_.Playing || st_.Paused) {
        view_.clearReadouts();
        return;
    }
    const std::uint32_t at = std::min(st_.Mp3StartMs + mp3_->positionMs(), st_.Mp3LengthMs);
    if (!knobHeld && st_.Mp3LengthMs > 0)
        view_.showProgress(static_cast<int>(std::uint64_t(at) * 100 / st_.Mp3LengthMs));
    if (!knobHeld) view_.showTime(static_cast<int>(at / 60000), static_cast<int>(at / 1000 % 60));
    const auto second = static_cast<std::int32_t>(at / 1000);
    if (second == st_.LastLyricTick) return;
    st_.LastLyricTick = second;
    view_.showPosition(BarReadout{second, 0, 0, 0});
}

bool SongSession::mp3WaveClosed() {
    // A stop's close may arrive after the next song was opened, MP3 song or not: it is counted off
    // whatever is loaded, so it is never taken for the next MP3 song's end.
    if (mp3ClosesPending_ > 0) {
        --mp3ClosesPending_;
        return false;
    }
    if (!st_.Mp3Song || (!st_.Playing && !st_.Paused)) return false;
    // The wave ran out (or its device went away): the song's end.
    resetMp3Position();
    view_.showLyrics(st_.LyricList);
    return true;
}

}  // namespace lyrovia::gui
