/*
 * Extracts the voice chunk of a performance file into a temporary wave file and plays that file
 * through the wave library. open comes first and may leave no voice; start, pause, moveTo and stop
 * then drive playback, while handle passes on the device messages. playing_ links them: it is set
 * by start and cleared by stop or by the device's close message.
 */
#include "tools/play/performance_voice.h"

#include "platform/audio/wave_messages.h"
#include "platform/fs/fs.h"
#include "song/lyrics.h"
#include "song/performance_file.h"
#include "wave/include/zelwave/zelwave.h"

PerformanceVoice::~PerformanceVoice() {
    // Playback ends before the file it plays from is removed.
    stop();
    if (!wave_.empty()) lyrovia::fs::removeFile(wave_);
}

bool PerformanceVoice::open(const std::string& path, std::string& error) {
    namespace song = lyrovia::song;
    // The song part's length, where the voice chunk starts, is measured as the program measures it.
    int tempo = 120;
    std::uint32_t songPart = 0;
    song::FreeLyricList(song::ExtractLyrics(path, ".KAR", tempo, songPart));
    if (songPart == 0) return true;
    const std::string wave = lyrovia::fs::createUniqueTempFile(lyrovia::fs::tempFolder(), "ZL");
    if (wave.empty()) {
        error = "no temporary file for the voice";
        return false;
    }
    switch (song::ReadVoiceChunk(path, songPart, wave)) {
    case song::VoiceChunkRead::Read:
        wave_ = wave;
        return true;
    case song::VoiceChunkRead::NoChunk:
        // A song without a chunk is no error: wave_ stays empty, so present() is false.
        lyrovia::fs::removeFile(wave);
        return true;
    case song::VoiceChunkRead::Empty:
    case song::VoiceChunkRead::CopyFailed:
        break;
    }
    lyrovia::fs::removeFile(wave);
    error = "the recorded voice of " + path + " cannot be read";
    return false;
}

bool PerformanceVoice::start(lyrovia::messages::Handle owner) {
    playing_ = AudioPlayFile(owner, wave_.c_str()) != 0;
    return playing_;
}

void PerformanceVoice::pause() {
    // playing_ stays true while paused, so a later moveTo does not start the voice afresh.
    if (playing_) AudioPause();
}

void PerformanceVoice::moveTo(lyrovia::messages::Handle owner, int seconds) {
    if (!playing_ && !start(owner)) return;
    AudioRewind(seconds);
}

std::uint32_t PerformanceVoice::stop() {
    if (!playing_) return 0;
    // The position is read before playback is stopped, while there is still one to ask for.
    const std::uint32_t at = AudioGetCurrentPos();
    AudioStopPlaying();
    playing_ = false;
    return at;
}

bool PerformanceVoice::handle(const lyrovia::messages::Message& m) {
    namespace audio = lyrovia::audio;
    if (m.id < audio::MM_WOM_OPEN || m.id > audio::MM_WOM_DONE) return false;
    ProcessWavePlayMsg(m.id, std::uint32_t(m.wparam & 0xFFFF), m.lparam);
    // The voice ended on its own (its last buffer played, or its device went away).
    if (m.id == audio::MM_WOM_CLOSE) playing_ = false;
    return true;
}
