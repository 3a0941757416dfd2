// The session's transport: Play, Pause, Stop, the repositions, the player poll, the check of what is on
// disk and the engine's messages.
#include "app/session/channel_tracks.h"
#include "app/session/song_session.h"
#include "platform/fs/fs.h"
#include "platform/messages/message_box.h"

#include <algorithm>

namespace lyrovia::gui {

namespace {
// The level every channel starts a song at (MapVolume of 0).
constexpr std::int16_t kStartLevel = 60;
// A rewind or forward moves the song by this share of its length, in percent.
constexpr std::int32_t kSkipPercent = 10;
// How much the channels' activity readings fall at each poll.
constexpr std::uint16_t kActivityDecay = 5;
}  // namespace

void SongSession::play() {
    if (st_.Mp3Song) return playMp3();
    if (st_.Playing || st_.WorkingMidiPath.empty() || startingVoice_) {
        view_.hideBusy();
        return;
    }
    view_.releasePauseLook();
    // A voice recorded with the song keeps its tempo: the engine times the song for it.
    setSyncTiming(recordedVoiceExists());
    std::fill_n(st_.EngineVolumes.begin(), kChannelTables, kStartLevel);
    const double factor = st_.FileTempo > 0 ? static_cast<double>(st_.Tempo) / st_.FileTempo : 1.0;
    if (!st_.FirstPlayDone) view_.showBusy(fs::fileNameOf(st_.SongPath));
    if (!startSongAndVoice(factor)) {
        view_.hideBusy();
        return;
    }
    view_.hideBusy();
    st_.FirstPlayDone = true;
    view_.refreshRecentFiles("");
    if (!st_.RecordedVoicePath.empty()) playVoiceWithSong();
}

bool SongSession::playSong(double factor) {
    st_.Starting = true;
    const ZEL_RESULT r =
        engine_.play(st_.EngineHandle, st_.WorkingMidiPath, static_cast<std::int16_t>(st_.KeyShift),
                     st_.EngineVolumes.data(), st_.ShownInstrument.data(), factor);
    if (r == ZEL_OK) return true;
    // The notice stays on top of every window: it would cover the box the user has to answer.
    view_.hideBusy();
    // Without a sound output the engine has shown its own box, which names the cause: one is enough.
    if (r != ZEL_NO_OUTPUT) prompts_.ask("Could not initialize playback.", messages::MB_ICONERROR);
    // Stop puts everything back as after a song's end, whatever state Play left it in.
    st_.Starting = false;
    stop();
    return false;
}

bool SongSession::startRender(const std::string& songFile, const std::string& waveFile) {
    const double factor = st_.FileTempo > 0 ? static_cast<double>(st_.Tempo) / st_.FileTempo : 1.0;
    const ZEL_RESULT r =
        engine_.render(st_.EngineHandle, songFile, static_cast<std::int16_t>(st_.KeyShift),
                       st_.EngineVolumes.data(), st_.ShownInstrument.data(), factor, waveFile);
    if (r == ZEL_OK) return true;
    prompts_.ask("Could not initialize Conversion", messages::MB_ICONERROR);
    return false;
}

void SongSession::pause() {
    if (!st_.SongLoaded || !st_.Playing) return;
    if (st_.Mp3Song) return pauseMp3();
    engine_.pause(st_.EngineHandle);
    // The voice pauses where it is and goes on from there with the song.
    if (st_.VoicePlaying) wave_.pause();
    st_.Paused = true;
    st_.NotYetPlaying = true;
}

void SongSession::stop() {
    if (!st_.SongLoaded) return;
    if (st_.Mp3Song) {
        st_.PlaylistPlaying = false;
        return stopMp3();
    }
    // Sync timing is set again at the next Play of a performance.
    setSyncTiming(recordedVoiceExists() && !st_.SyncTiming);
    view_.showTime(0, 0);
    st_.ChannelActivity.fill(0);
    st_.StripMeters.fill(0);
    st_.PlaylistPlaying = false;
    finishRecording();
    stopVoice();
    stopEngine();
    ended();
}

void SongSession::stopEngine() {
    if (st_.Mp3Song) return stopMp3();
    // A song handed to the engine that has not started yet is stopped too: else it would start after
    // the stop, with nothing to stop it but another Stop.
    if (!st_.Playing && !st_.Paused && !st_.Starting) return;
    if (st_.Paused) engine_.resetPaused(st_.EngineHandle);
    engine_.stop(st_.EngineHandle);
    ended();
    st_.Playing = st_.Paused = false;
    view_.rewindLyrics();
    view_.releasePauseLook();
    view_.showLyrics(st_.LyricList);
}

void SongSession::skip(bool forward) {
    if (st_.TransportBusy || st_.Paused) return;
    if (st_.Mp3Song) {
        const std::int64_t at = std::int64_t(st_.Mp3StartMs) + std::int64_t(mp3_->positionMs());
        const std::int64_t step = std::int64_t(st_.Mp3LengthMs) * kSkipPercent / 100;
        return seekMp3(forward ? at + step : at - step);
    }
    st_.TransportBusy = true;
    if (!st_.RecordedVoicePath.empty() && st_.Playing) restartVoice();
    if (st_.Playing) {
        st_.Seeking = true;
        const ZEL_RESULT r = forward ? engine_.fastForward(st_.EngineHandle, kSkipPercent)
                                     : engine_.rewind(st_.EngineHandle, kSkipPercent);
        if (r != ZEL_OK) {
            // The song plays on where it was (a forward past the end is refused): the lyrics stay with it,
            // and a voice started again goes back to where the song is.
            st_.Seeking = false;
            if (st_.VoicePlaying) moveVoiceTo(songSeconds());
            st_.TransportBusy = false;
            return;
        }
        if (st_.VoicePlaying) moveVoiceTo(songSeconds());
        view_.showLyrics(st_.LyricList);
    }
    st_.TransportBusy = false;
}

void SongSession::seek(int percent) {
    if (!st_.Playing || st_.Recording || st_.Paused) return;
    if (st_.Mp3Song) return seekMp3(std::int64_t(st_.Mp3LengthMs) * percent / 100);
    const std::int32_t length = engine_.length(st_.EngineHandle);
    const auto target = static_cast<std::int32_t>(static_cast<std::int64_t>(length) * percent / 100);
    st_.Seeking = true;
    if (!st_.RecordedVoicePath.empty()) restartVoice();
    if (engine_.rewindToRepeat(st_.EngineHandle, target) != ZEL_OK) st_.Seeking = false;
    if (!st_.VoicePlaying) return;
    // The song's start puts the voice at its second 1; a time of 0 s leaves the voice where it starts.
    const std::int32_t at = target == 0 ? 1 : songSeconds();
    if (at != 0) moveVoiceTo(at);
}

void SongSession::poll(bool knobHeld) {
    if (st_.Mp3Song) return pollMp3(knobHeld);
    if (!st_.Paused) st_.NotYetPlaying = false;
    if (engine_.isPlaying(st_.EngineHandle)) {
        if (!st_.Playing) {
            st_.Playing = true;
            st_.Starting = false;
            st_.NotYetPlaying = false;
        }
    } else {
        st_.NotYetPlaying = true;
    }
    // The meters show the channels' activity, which then falls back: a silent channel's meter drops to 0.
    for (std::size_t i = 0; i < st_.StripMeters.size(); ++i)
        st_.StripMeters[i] = st_.ChannelActivity[i] / 4;
    for (auto& a : st_.ChannelActivity)
        a = a > kActivityDecay ? a - kActivityDecay : 0;
    followVoiceLevel();

    if (!st_.Playing || st_.Paused || st_.RenderingToWave) {
        view_.clearReadouts();
        return;
    }
    const bool quiet = knobHeld || st_.Seeking || st_.NotYetPlaying;
    const std::int32_t percent = engine_.progress(st_.EngineHandle);
    if (!quiet) view_.showProgress(percent);
    std::int32_t minutes = 0, seconds = 0, musicTime = 0;
    if (engine_.getTime(st_.EngineHandle, &minutes, &seconds, &musicTime) != ZEL_OK) {
        endOfSong();
        return;
    }
    if (!quiet) view_.showTime(minutes, seconds);
    const std::optional<BarReadout> at = barReadout(musicTime, st_.SongDivision);
    if (!at || at->tick == st_.LastLyricTick) return;
    st_.LastLyricTick = at->tick;
    view_.showPosition(*at);
}

void SongSession::endOfSong() {
    engine_.stop(st_.EngineHandle);
    finishRecording();
    stopVoice();
    view_.refreshRecentFiles("");
    st_.Playing = false;
    view_.showTime(0, 0);
    view_.rewindLyrics();
}

void SongSession::checkFiles() {
    st_.WorkingCopyPresent = !st_.WorkingMidiPath.empty() && fs::fileExists(st_.WorkingMidiPath);
    st_.RecordedVoicePresent = !st_.RecordedVoicePath.empty() && fs::fileExists(st_.RecordedVoicePath);
    st_.DiskChecked = true;
}

void SongSession::started() {
    view_.hideBusy();
    if (st_.RenderingToWave) {
        st_.Playing = true;
        st_.Paused = false;
        view_.runPlayerTimer(false);
        return;
    }
    if (st_.Seeking) {
        st_.Seeking = false;
        return;
    }
    st_.PlaylistStarting = false;
    if (!st_.SongLoaded) return;
    // The start of a song that was stopped before it began (its message was on its way): nothing plays.
    if (!st_.Starting && !st_.Playing && !st_.Paused) return;
    st_.Playing = true;
    // A performance's voice is still paused: Play resumes it once the song plays again.
    if (st_.RecordedVoicePath.empty()) st_.Paused = false;
    st_.Starting = false;
    st_.NotYetPlaying = false;
    view_.runPlayerTimer(true);
    // The engine starts a song at its own tempo, key and volumes: hand it the singer's choices.
    applyTempo();
    engine_.setTransposition(st_.EngineHandle, static_cast<std::int16_t>(st_.KeyShift));
    applyMasterVolume();
    view_.refreshRecentFiles("");
}

void SongSession::ended() {
    if (!st_.SongLoaded) return;
    view_.runPlayerTimer(false);
    // The song's end is the take's.
    finishRecording();
    stopVoice();
    st_.Playing = st_.Paused = st_.Starting = false;
    view_.showProgress(0);
    view_.rewindLyrics();
    st_.LastLyricTick = 0;
    // The timer that moves the read-outs stops here, so they would go on showing where the song was.
    view_.clearReadouts();
    view_.refreshRecentFiles("");
    st_.ChannelActivity.fill(0);
    st_.StripMeters.fill(0);
    view_.releasePauseLook();
    // The table is handed to the engine by channel at the next Play: each channel gets its own track's.
    const auto programs = currentProgramsByChannel(song::TrackInfoTable());
    std::copy(programs.begin(), programs.end(), st_.ShownInstrument.begin());
}

void SongSession::enginePaused() {
    st_.Playing = false;
    st_.Paused = true;
    view_.runPlayerTimer(false);
}

void SongSession::enginePlaying() {
    view_.runMessageTimer(true);
    if (!st_.Seeking && !st_.Paused && engine_.isPlaying(st_.EngineHandle) && !st_.Playing)
        view_.runPlayerTimer(true);
}

void SongSession::programChanged(std::size_t channel, std::uint16_t program) {
    if (st_.SongLoaded && channel < st_.ShownInstrument.size()) st_.ShownInstrument[channel] = program;
}

void SongSession::noteSounded(std::size_t channel, std::uint16_t note) {
    if (channel < st_.ChannelActivity.size()) st_.ChannelActivity[channel] = note;
}

}  // namespace lyrovia::gui
