// A performance's voice played in step with its song: started before or after the song by the vocal
// offset, paused and resumed with it, stopped with it, moved with it when the song is moved, its volume
// from the voice strip's slider and its level on the strip's meter.
#include "app/controls/rounding.h"
#include "app/session/song_session.h"
#include "platform/fs/fs.h"
#include "platform/messages/message_box.h"

#include <cstdlib>

namespace lyrovia::gui {

namespace {
// One step of the vocal offset, in milliseconds.
constexpr int kOffsetStepMs = 300;
// How long Play waits for the engine to report the song playing before it gives up on the voice.
constexpr int kSongStartLimitMs = 10000;
// The wave output slider's range.
constexpr int kWaveOutLowest = 0, kWaveOutHighest = 90;
constexpr double kMixerFull = 65535.0;
}  // namespace

bool SongSession::recordedVoiceExists() const {
    return !st_.RecordedVoicePath.empty() && fs::fileExists(st_.RecordedVoicePath);
}

void SongSession::setSyncTiming(bool on) {
    engine_.setTimingDisplayMode(st_.EngineHandle, on ? -1 : 0);
    st_.SyncTiming = on;
}

// The song, and with a vocal offset its voice too: the voice first and the song |offset| steps later, or
// the song first and the voice |offset| steps after the song reports playing. A resumed pause keeps the
// distance the two had. False when Play ends here.
bool SongSession::startSongAndVoice(double factor) {
    const int offset = st_.VocalOffset;
    if (offset == 0 || st_.RecordedVoicePath.empty() || st_.Paused) return playSong(factor);
    const int delay = std::abs(offset) * kOffsetStepMs;
    startingVoice_ = true;
    bool started = false;
    if (offset < 0) {
        if (startVoice()) {
            view_.runMessagesUntil([] { return false; }, delay);
            // The window may have closed the song while it waited.
            started = st_.SongLoaded && !st_.Released && playSong(factor);
        }
    } else if (playSong(factor) && waitForSong()) {
        // Paused or stopped while it waited: the voice starts with the next Play.
        view_.runMessagesUntil([this] { return !st_.Playing; }, delay);
        started = st_.Playing && startVoice();
    }
    startingVoice_ = false;
    return started;
}

bool SongSession::startVoice() {
    if (wave_.playFile(st_.RecordedVoicePath) == 0) {
        view_.hideBusy();
        prompts_.ask("Could not play performance.", messages::MB_ICONERROR);
        return false;
    }
    st_.VoicePlaying = true;
    return true;
}

// Runs the window's messages until the song plays. False when it was stopped meanwhile, or when the engine
// has not reported it playing in time (the voice is not started then, and the user is told).
bool SongSession::waitForSong() {
    if (!view_.runMessagesUntil([this] { return st_.Playing || !st_.Starting; }, kSongStartLimitMs) &&
        st_.Starting) {
        prompts_.ask("Could not play performance.", messages::MB_ICONERROR);
        return false;
    }
    return st_.Playing;
}

// Once the song plays: a paused voice goes on where it was (a voice that had ended before the pause stays
// ended), one not playing starts; then the voice gets the slider's volume.
void SongSession::playVoiceWithSong() {
    startingVoice_ = true;
    const bool playing = waitForSong();
    startingVoice_ = false;
    if (!playing) return;
    if (st_.Paused) {
        if (st_.VoicePlaying) wave_.pause();
        st_.Paused = false;
        view_.releasePauseLook();
    } else if (!st_.VoicePlaying && !startVoice()) {
        return;
    }
    setWaveOutVolume(st_.WaveOutPosition);
}

void SongSession::stopVoice() {
    if (!st_.VoicePlaying) return;
    wave_.stopPlaying();
    ++voiceClosesDue_;
    st_.RecLedLevel = 0;
    st_.VoicePlaying = false;
}

// A reposition plays the voice file again (one that still plays goes on; one that had ended starts over)
// before it is moved to the song's new time.
void SongSession::restartVoice() {
    wave_.playFile(st_.RecordedVoicePath);
    st_.VoicePlaying = true;
}

std::int32_t SongSession::songSeconds() {
    std::int32_t minutes = 0, seconds = 0;
    engine_.getTime(st_.EngineHandle, &minutes, &seconds, nullptr);
    return minutes * 60 + seconds;
}

// The voice to second `at` of the song plus the adjustment; the library then moves it back by the
// adjustment's share of its buffers.
void SongSession::moveVoiceTo(std::int32_t at) {
    wave_.rewind(at + st_.RewindAdjust);
    if (st_.RewindAdjust != 0) wave_.updateOffsetForPlayBack(-st_.RewindAdjust);
}

void SongSession::followVoiceLevel() {
    if (!st_.VoicePlaying) return;
    int left = 0, right = 0;
    wave_.playLevels(left, right);
    st_.RecLedLevel = right * 3;
}

void SongSession::setWaveOutVolume(int position) {
    st_.WaveOutPosition = position;
    mixer_.setWaveOutputVolume(static_cast<std::uint32_t>(
        roundHalfEven(position * kMixerFull / (kWaveOutHighest - kWaveOutLowest))));
}

}  // namespace lyrovia::gui
