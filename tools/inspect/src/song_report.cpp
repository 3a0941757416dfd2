/*
 * Gathers a SongReport by running the player's own song functions over one file. inspectSong picks
 * the plan from the path, checks the file, and then either reads MP3 lyrics or converts the song
 * into a temporary working copy and walks its tracks. Lyrics come from that copy for a song, but
 * from the original file for a performance, whose voice chunk is then looked for where the tracks
 * ended. The extraction leaves its division and track records in state owned by the song code, so
 * they are copied into the report right after the last attempt.
 */
#include "song_report.h"

#include "platform/fs/fs.h"
#include "song/lyric_encoding.h"
#include "song/midi_file.h"
#include "song/mp3_lyrics.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

namespace lyrovia::inspect {

namespace {

// The working copy lives in a unique temporary file for the length of one inspection.
class TemporaryFile {
public:
    TemporaryFile() : path_(fs::createUniqueTempFile(fs::tempFolder(), "ZL")) {}
    // An empty path means that the file could not be created, so there is nothing to remove.
    // Copying is disabled because two owners would both remove the same file.
    ~TemporaryFile() {
        if (!path_.empty()) fs::removeFile(path_);
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Only regular files: a FIFO or a device would block the readers or never end.
std::string checkReadable(const std::string& path) {
    struct stat status {};
    // stat comes before the open because opening a FIFO can itself block. It follows symbolic
    // links, so a link to a regular file passes.
    if (::stat(path.c_str(), &status) != 0) return "Cannot open " + path + ": " + std::strerror(errno);
    if (!S_ISREG(status.st_mode)) return "Cannot open " + path + ": not a regular file";
    std::ifstream in(path, std::ios::binary);
    if (!in) return "Cannot open " + path + ": " + std::strerror(errno);
    return {};
}

// A file that cannot be opened gives an empty vector, which walkMidiFile reports as a missing
// header.
std::vector<std::uint8_t> readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The list's entries in UTF-8, read as the lyrics panel reads them with the given encoding setting.
std::vector<LyricEntry> takeList(song::TlyricList* first, SongReport& report, std::string_view encoding) {
    // The transcoding has to come before the loop, which copies the texts. The list belongs to
    // this function and is freed at the end, so callers must not use their pointer again. A null
    // list gives no entries.
    report.lyricEncoding = song::transcodeLyricList(first, encoding);
    std::vector<LyricEntry> entries;
    for (auto* node = first; node; node = node->next)
        entries.push_back({node->startTick, node->endTick, node->text});
    song::FreeLyricList(first);
    return entries;
}

// Records worth showing: anything set by the track itself. Copyright and time signature count only where
// they differ from the first track's, since every track takes those from the first when it has none.
bool holdsSomething(const song::trackInfo& info, const song::trackInfo& first, bool isFirst) {
    bool own = info.sequence != 0 || !info.text.empty() || !info.name.empty() || info.initialProgram != 255 ||
               info.currentProgram != 255 || info.channel != 255 || info.severalPrograms;
    if (isFirst) return own || !info.copyright.empty() || !info.timeSignature.empty();
    return own || info.copyright != first.copyright || info.timeSignature != first.timeSignature;
}

void extractLyrics(SongReport& report, const std::string& file, std::string_view encoding) {
    // Each attempt starts again from tempo 120 and offset 0 and replaces the lyrics and encoding
    // of the one before, even when it finds no list. Only modesTried grows.
    auto attempt = [&](const std::string& mode) {
        report.modesTried.push_back(mode);
        int tempo = 120;
        std::uint32_t endOffset = 0;
        song::TlyricList* list = song::ExtractLyrics(file, mode, tempo, endOffset);
        // Like the player, keep what the last extraction reported.
        report.songTempo = tempo;
        report.endOfTracksOffset = endOffset;
        const bool gotList = list != nullptr;
        report.lyrics = takeList(list, report, encoding);
        if (gotList) report.lyricsMode = mode;
        return gotList;
    };
    bool found = false;
    for (const auto& mode : report.plan.modes)
        if ((found = attempt(mode))) break;
    // For a .MID song without lyrics in that mode, .KAR is tried here, and modesTried ends as
    // .MID, .KAR. retryUsed stays false when the retry finds nothing either.
    if (!found && !report.plan.retryMode.empty()) report.retryUsed = attempt(report.plan.retryMode);

    report.lyricDivision = song::LyricDivision();
    const auto& table = song::TrackInfoTable();
    for (int i = 0; i < song::kTrackInfoCount; ++i)
        if (holdsSomething(table[std::size_t(i)], table[0], i == 0))
            report.trackInfo.push_back({i, table[std::size_t(i)]});
}

void convert(SongReport& report, const std::string& keepWorkingCopyAt, std::string_view encoding) {
    // The file is removed when this function returns, so the walk, the extraction and the copy all
    // have to happen before that.
    TemporaryFile workingCopy;
    if (workingCopy.path().empty()) {
        report.error = "Cannot create a temporary file in " + fs::tempFolder();
        return;
    }
    song::ConvertMidiFile(report.path, workingCopy.path(), report.addedTracks, report.error);
    if (!report.error.empty()) return;
    report.workingCopy = walkMidiFile(readAll(workingCopy.path()));
    if (!report.plan.performance) extractLyrics(report, workingCopy.path(), encoding);
    if (!keepWorkingCopyAt.empty()) {
        std::error_code failure;
        std::filesystem::copy_file(workingCopy.path(), keepWorkingCopyAt,
                                   std::filesystem::copy_options::overwrite_existing, failure);
        if (failure)
            report.error = "Cannot keep the working copy at " + keepWorkingCopyAt + ": " + failure.message();
        else
            report.keptWorkingCopy = keepWorkingCopyAt;
    }
}

}  // namespace

SongReport inspectSong(const std::string& path, const std::string& keepWorkingCopyAt,
                       std::string_view encoding) {
    SongReport report;
    report.path = path;
    report.plan = planFor(path);
    report.error = checkReadable(path);
    if (!report.error.empty()) return report;
    std::error_code ignored;
    // The copy later overwrites its destination, so this has to be refused beforehand. equivalent
    // compares the files rather than the spelling, which also catches links. A destination that
    // does not exist yet is no match, and the error code keeps that case from throwing.
    if (!keepWorkingCopyAt.empty() && std::filesystem::equivalent(path, keepWorkingCopyAt, ignored)) {
        report.error = "The working copy would replace the song itself: " + keepWorkingCopyAt;
        return report;
    }

    if (report.plan.mp3) {
        song::TlyricList* list = nullptr;
        report.mp3Read = song::ReadMp3Lyrics(path, list, report.mp3Code);
        report.lyrics = takeList(list, report, encoding);
        return report;
    }
    // A performance's lyrics come from the performance file itself, before its song is converted.
    if (report.plan.performance) {
        extractLyrics(report, path, encoding);
        // Zero means that the extraction never reached the end of the tracks, so there is no
        // position at which to look for a voice chunk.
        if (report.endOfTracksOffset > 0) {
            const auto bytes = readAll(path);
            report.voice = readVoiceChunk({reinterpret_cast<const char*>(bytes.data()), bytes.size()},
                                          report.endOfTracksOffset);
        }
    }
    convert(report, keepWorkingCopyAt, encoding);
    return report;
}

}  // namespace lyrovia::inspect
