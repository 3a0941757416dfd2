// The session's performance: saving the song with its recorded voice as a performance file, and the voice
// read back from a performance file when one is loaded.
#include "app/session/save_target.h"
#include "app/session/song_session.h"
#include "platform/fs/fs.h"
#include "platform/messages/message_box.h"
#include "song/performance_file.h"

namespace lyrovia::gui {
namespace {

using messages::MB_ICONERROR;
using messages::MB_ICONWARNING;
using messages::MB_OK;

// Names this long do not fit the program's path fields.
constexpr std::size_t kLongestName = 254;

// The song's path without its last four characters (its extension): the name a performance is offered.
std::string withoutExtension(const std::string& path) {
    return path.size() >= 4 ? path.substr(0, path.size() - 4) : std::string();
}

}  // namespace

bool SongSession::savePerformance() {
    if (!st_.PerformanceUnsaved && st_.RecordingTempPath.empty()) return false;
    const std::string offered = withoutExtension(st_.SongPath);
    std::string name;
    for (;;) {
        name = prompts_.choosePerformanceName(fs::folderOf(offered), fs::fileNameOf(offered));
        if (name.size() <= kLongestName) break;
        prompts_.ask("File name is too big !", MB_OK);
        prompts_.ask(std::to_string(name.size()), MB_OK);
    }
    if (name.empty()) return false;
    // A performance the user marked read-only is not replaced.
    if (isReadOnly(name)) {
        showSaveFailure(name);
        return false;
    }
    bool existed = false;
    if (!createSaveTarget(name, existed)) {
        prompts_.ask("Cannot Create File ", MB_ICONERROR);
        return false;
    }
    if (!writePerformance(name)) {
        // The take and the song stay as they were, and a file made for this save goes again.
        if (!existed) fs::removeFile(name);
        return false;
    }
    st_.SongChanged = false;
    st_.SavedInstrument.fill(255);
    st_.PerformanceUnsaved = false;
    st_.SongPath = name;
    if (!st_.Closing) {
        close();
        st_.SongPath = name;
        view_.showSong(name);
    }
    // The voice is in the file now; loading it gives the performance its own copy.
    dropVoice();
    if (!st_.Closing) load(name);
    st_.Closing = false;
    return true;
}

bool SongSession::writePerformance(const std::string& name) {
    bool songWritten = false;
    song::VoiceChunkWrite voice = song::VoiceChunkWrite::Written;
    // Song and voice are written beside the target and put in its place only once both are whole: a save
    // that fails on the way leaves an older performance there as it was.
    const bool saved = replaceSavedFile(name, [&](const std::string& temp) {
        songWritten = writeSongWithChanges(temp);
        if (!songWritten) return false;
        if (st_.RecordedVoicePath.empty()) return true;
        // The chunk goes right behind the song part just written, whatever its length now.
        const auto songPart = fs::fileSize(temp);
        voice = songPart ? song::AppendVoiceChunk(temp, *songPart, st_.RecordedVoicePath)
                         : song::VoiceChunkWrite::WriteFailed;
        return voice == song::VoiceChunkWrite::Written;
    });
    if (saved) return true;
    if (songWritten && voice == song::VoiceChunkWrite::VoiceUnreadable)
        prompts_.ask("Cannot open recorded wave file", MB_OK);
    else if (songWritten && voice == song::VoiceChunkWrite::PerformanceUnwritable)
        prompts_.ask("Can not open performance file to add wave data", MB_OK);
    else
        showSaveFailure(name);
    return false;
}

void SongSession::readVoice(const std::string& path) {
    const std::string voice = prompts_.createTempFile("ZL");
    if (voice.empty()) return;
    switch (song::ReadVoiceChunk(path, st_.MidiPartLength, voice)) {
    case song::VoiceChunkRead::Read:
        st_.RecordingTempPath = st_.RecordedVoicePath = voice;
        return;
    case song::VoiceChunkRead::NoChunk:
        break;
    case song::VoiceChunkRead::Empty:
    case song::VoiceChunkRead::CopyFailed:
        prompts_.ask("The recorded voice of " + path + " cannot be read. The song is loaded without it.",
                     MB_ICONWARNING);
        break;
    }
    fs::removeFile(voice);
}

void SongSession::dropVoice() {
    voiceStripOff();
    for (std::string* path : {&st_.RecordingTempPath, &st_.RecordedVoicePath}) {
        if (!path->empty()) fs::removeFile(*path);
        path->clear();
    }
    st_.RecordedVoicePresent = false;
}

}  // namespace lyrovia::gui
