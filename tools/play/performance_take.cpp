/*
 * Records a voice into a temporary wave file through the wave library and joins it to a song file.
 * start creates the file and opens the recorder, handle feeds the queued device messages back to
 * the library, stop ends the recording, and save combines the song with what the wave file holds.
 * The temporary file lives as long as the object, so save has to run before destruction.
 */
#include "tools/play/performance_take.h"

#include "platform/audio/wave_messages.h"
#include "platform/fs/fs.h"
#include "platform/fs/write_beside.h"
#include "song/performance_file.h"
#include "wave/include/zelwave/zelwave.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <vector>

namespace {
// The take's format and buffers: as the program records.
constexpr int kRate = 22050, kChannels = 1, kBits = 16, kBufferSize = 4096;
}  // namespace

PerformanceTake::~PerformanceTake() {
    if (recording_) AudioStopRecord();
    if (!wave_.empty()) ::unlink(wave_.c_str());
}

bool PerformanceTake::start(lyrovia::messages::Handle window, bool monitor, int echoMilliseconds,
                            std::string& error) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/lyrovia-take-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0) {
        error = "no temporary file for the take";
        return false;
    }
    ::close(fd);
    // Kept before the recorder is opened, so that the destructor also removes the file when start
    // fails below.
    wave_ = name.data();
    AudioSetEchoDelay(echoMilliseconds);
    // Monitor off: the output plays silence in place of the voice.
    AudioSuppressWave(monitor ? -1 : 0);
    if (!AudioStartRecord(window, wave_.c_str(), kRate, kChannels, kBits, kBufferSize, monitor ? -1 : 0, 0)) {
        error = "the input device could not be opened";
        return false;
    }
    recording_ = true;
    return true;
}

bool PerformanceTake::handle(const lyrovia::messages::Message& m) {
    using namespace lyrovia::audio;
    const auto w = std::uint32_t(m.wparam & 0xFFFF);
    if (m.id >= MM_WOM_OPEN && m.id <= MM_WOM_DONE) {
        // The library call stands left of the || so that it runs even when lost_ is already true;
        // once set, lost_ stays set.
        lost_ = ProcessWavePlayMsg(m.id, w, m.lparam) == ZELWAVE_DEVICE_LOST || lost_;
        return true;
    }
    if (m.id >= MM_WIM_OPEN && m.id <= MM_WIM_DATA) {
        lost_ = ProcessWaveRecMsg(m.id, w, m.lparam) == ZELWAVE_DEVICE_LOST || lost_;
        // Set only after the library has processed the close message; stop does not set it.
        if (m.id == MM_WIM_CLOSE) closed_ = true;
        return true;
    }
    return false;
}

void PerformanceTake::stop() {
    if (!recording_) return;
    AudioStopRecord();
    recording_ = false;
}

bool PerformanceTake::save(const std::string& song, const std::string& out, std::string& error) const {
    const auto songBytes = lyrovia::fs::readFile(song);
    if (!songBytes) {
        error = "cannot read " + song;
        return false;
    }
    // Stays Written if the song copy fails before the chunk is tried, so that failure is reported
    // as a write error on out.
    lyrovia::song::VoiceChunkWrite voice = lyrovia::song::VoiceChunkWrite::Written;
    const bool saved = lyrovia::fs::writeBesideAndRename(
        out,
        [&](const std::string& temp) {
            std::ofstream file(temp, std::ios::binary | std::ios::trunc);
            if (!(file << *songBytes) || !file.flush()) return false;
            // The song's bytes must be in the file before the chunk is appended by name at offset
            // songBytes->size().
            file.close();
            voice = lyrovia::song::AppendVoiceChunk(temp, songBytes->size(), wave_);
            return voice == lyrovia::song::VoiceChunkWrite::Written;
        },
        0644);
    if (!saved)
        error = voice == lyrovia::song::VoiceChunkWrite::VoiceUnreadable ? "cannot read the take " + wave_
                                                                         : "cannot write " + out;
    return saved;
}
