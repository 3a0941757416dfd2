// The session's state at the start and its song controls: tempo, key and master volume.
#include "app/session/song_session.h"

#include "app/session/channel_levels.h"
#include "platform/fs/fs.h"
#include "platform/messages/trace.h"

#include <algorithm>

namespace lyrovia::gui {

namespace {
constexpr std::uint16_t kNoInstrument = 255;
constexpr std::int16_t kStartLevel = 60;
}  // namespace

SongSession::SongSession(SessionEngine& engine, SessionMixer& mixer, SessionWave& wave,
                         SessionPrompts& prompts, SessionView& view)
    : engine_(engine), mixer_(mixer), wave_(wave), prompts_(prompts), view_(view) {
    reset();
}

SongSession::~SongSession() {
    if (st_.LyricList) song::FreeLyricList(st_.LyricList);
}

void SongSession::reset() {
    freeLyrics();
    st_ = MainWindowState{};
    st_.ShownInstrument.fill(kNoInstrument);
    st_.SavedInstrument.fill(kNoInstrument);
    std::fill_n(st_.EngineVolumes.begin(), kChannelTables, kStartLevel);
}

void SongSession::setTempo(int tempo) {
    if (!st_.SongPath.empty() && tempo != st_.FileTempo) st_.SongChanged = true;
    st_.Tempo = tempo;
    applyTempo();
}

void SongSession::setKey(int shift) {
    // The key and the master volume are saved into the song too (as notes and velocities).
    if (!st_.SongPath.empty() && shift != 0) st_.SongChanged = true;
    st_.KeyShift = shift;
    if (st_.Playing) engine_.setTransposition(st_.EngineHandle, static_cast<std::int16_t>(shift));
}

void SongSession::setMasterVolume(int volume) {
    if (!st_.SongPath.empty() && volume != st_.MasterVolume) st_.SongChanged = true;
    st_.MasterVolume = volume;
    if (st_.Playing) applyMasterVolume();
}

// The slider runs from half to twice the song's own tempo and starts there, so every song opens at its own
// speed (a factor of 1), however slow or fast it was written, and can be slowed down or sped up alike.
void SongSession::setSongTempo(int songTempo) {
    st_.FileTempo = st_.Tempo = songTempo;
    view_.showSongTempo(songTempo);
}

void SongSession::applyTempo() {
    if (st_.Playing && st_.FileTempo > 0)
        engine_.setTempo(st_.EngineHandle, static_cast<double>(st_.Tempo) / st_.FileTempo);
}

void SongSession::applyMasterVolume() {
    const ChannelVolumes volumes = masterRuleVolumes(st_.MasterVolume, st_.ChannelSettings);
    std::copy(volumes.begin(), volumes.end(), st_.EngineVolumes.begin());
    engine_.setVolume(st_.EngineHandle, st_.EngineVolumes.data());
}

void SongSession::freeLyrics() {
    if (!st_.LyricList) return;
    // The view must let go of the list before it is freed.
    view_.dropLyrics();
    song::FreeLyricList(st_.LyricList);
    st_.LyricList = nullptr;
}

void SongSession::takeRecordingSource() {
    const int sources = mixer_.sourceCount();
    for (int i = 0; i < sources; ++i) {
        const std::string description = mixer_.sourceDescription(i);
        if (!description.empty()) messages::trace(description);
        if (st_.SavedInputSource == -1 && mixer_.sourceSelected(i)) {
            st_.SavedInputSource = i;
            messages::trace("Selected");
        }
    }
    mixer_.selectSource(mixer_.microphoneSource());
}

void SongSession::selectMicrophone() {
    const int mic = mixer_.microphoneSource();
    if (mic != -1 && mic != -2) mixer_.selectSource(mic);
}

void SongSession::restoreRecordingSource() {
    if (st_.SavedInputSource != -1) mixer_.selectSource(st_.SavedInputSource);
    mixer_.releaseDevices();
}

void SongSession::wavePlaybackClosed() {
    st_.WavePlaybackClosed = true;
    st_.VoicePlaying = false;
    st_.RecLedLevel = 0;
}

void SongSession::release() {
    st_.Released = true;
    freeLyrics();
    if (!st_.SplitCopyPath.empty()) fs::removeFile(st_.SplitCopyPath);
    dropVoice();
}

}  // namespace lyrovia::gui
