// The main window as the player's controller: transport, the engine's messages and the player timers.
#include "app/main_window/quillon.h"
#include "app/services/busy_notice.h"
#include "app/services/engine_library.h"
#include "app/services/prompt_service.h"
#include "app/session/bar_readout.h"
#include "app/session/channel_levels.h"
#include "app/session/channel_tracks.h"
#include "platform/audio/wave_messages.h"
#include "platform/fs/fs.h"
#include "platform/instance/single_instance.h"
#include "platform/messages/trace.h"

#include <QAction>
#include <QLabel>

#include <algorithm>
#include <cstdlib>

namespace lyrovia::gui {

using messages::MB_ICONERROR;

void TQuillon::setFileCommands(bool on) {
    for (QAction* a : {ui_.New1, ui_.Open1})
        a->setEnabled(on);
    // There is nothing to save without a song.
    for (QAction* a : {ui_.Save1, ui_.SaveAs1})
        a->setEnabled(on && st_.SongLoaded);
    ui_.OpenButton->setOwnEnabled(on);
}

// Play is offered when stopped; the rest of the transport while a song plays (not while recording).
void TQuillon::setTransport(bool playing) {
    ui_.PlayButton->setOwnEnabled(!playing);
    ui_.PlayMenuItem->setEnabled(!playing);
    ui_.StopButton->setOwnEnabled(playing);
    ui_.StopMenuItem->setEnabled(playing);
    const bool moves = playing && !st_.Recording;
    for (TBmpButton* b : {ui_.RewindButton, ui_.FForwardButton, ui_.PauseButton, ui_.ResetPlayHeadButton})
        b->setOwnEnabled(moves);
    for (QAction* a : {ui_.RewindMenuItem, ui_.ForwardMenuItem, ui_.PauseMenuItem, ui_.RewindToRepMenuItem})
        a->setEnabled(moves);
}

void TQuillon::applyTempo() {
    if (st_.Playing && st_.FileTempo > 0)
        engine().zelSetTempo(st_.EngineHandle, static_cast<double>(st_.Tempo) / st_.FileTempo);
}

// The slider runs from half to twice the song's own tempo and starts there, so every song opens at its own
// speed (a factor of 1), however slow or fast it was written, and can be slowed down or sped up alike.
void TQuillon::setSongTempo(int songTempo) {
    st_.FileTempo = st_.Tempo = songTempo;
    ui_.TempoSlider->setMin(std::max(1, (songTempo + 1) / 2));
    ui_.TempoSlider->setMax(songTempo * 2);
    ui_.TempoSlider->setPosition(songTempo);
    showHint();
}

void TQuillon::applyMasterVolume() {
    const ChannelVolumes volumes = masterRuleVolumes(st_.MasterVolume, st_.ChannelSettings);
    std::copy(volumes.begin(), volumes.end(), st_.EngineVolumes.begin());
    engine().zelSetVolume(st_.EngineHandle, st_.EngineVolumes.data());
}

// The value of the control the singer moved last, as it stands now: a song's controls are reset when it
// is closed and opened, and the label must not go on showing the old song's value.
void TQuillon::showHint() {
    if (hintSlider_ == ui_.TempoSlider) {
        ui_.HintLabel->setText(QString("Tempo: %1").arg(ui_.TempoSlider->position()));
    } else if (hintSlider_ == ui_.MasterVolumeSlider) {
        ui_.HintLabel->setText(QString("Volume: %1").arg(ui_.MasterVolumeSlider->position()));
    } else {
        const int shift = ui_.KeySlider->position();
        const int a = std::abs(shift);
        ui_.HintLabel->setText(QString("Key: %1%2:%3")
                                   .arg(shift > 0   ? "+"
                                        : shift < 0 ? "-"
                                                    : " ")
                                   .arg(a / 12, 2, 10, QChar('0'))
                                   .arg(a % 12, 2, 10, QChar('0')));
    }
}

void TQuillon::PlayButtonClick() {
    if (!ui_.PlayButton->ownEnabled()) return;
    FileCommandScope command(*this);
    if (st_.Playing || st_.WorkingMidiPath.empty()) {
        HideBusyNotice();
        return;
    }
    setFileCommands(false);
    ui_.PauseButton->setPaused(false);
    ui_.TempoSlider->setEnabled(true);
    engine().zelSetTimingDisplayMode(st_.EngineHandle, 0);
    for (int j = 0; j < kChannelTables; ++j)
        st_.EngineVolumes[j] = 60;
    const double factor = st_.FileTempo > 0 ? static_cast<double>(st_.Tempo) / st_.FileTempo : 1.0;
    if (!st_.FirstPlayDone) ShowBusyNotice("", fs::fileNameOf(st_.SongPath), this);
    const ZEL_RESULT r = engine().zelPlay(st_.EngineHandle, st_.WorkingMidiPath.c_str(),
                                          static_cast<std::int16_t>(st_.KeyShift), st_.EngineVolumes.data(),
                                          st_.ShownInstrument.data(), factor, 0, nullptr);
    if (r != ZEL_OK) {
        // The notice stays on top of every window: it would cover the box the user has to answer.
        HideBusyNotice();
        // Without a sound output the engine has shown its own box, which names the cause: one is enough.
        if (r != ZEL_NO_OUTPUT) ask(handle_, "Could not initialize playback.", MB_ICONERROR);
        // Stop puts the controls back as after a song's end, whatever state Play left them in.
        ui_.StopButton->setOwnEnabled(true);
        StopButtonClick();
        setFileCommands(true);
        return;
    }
    HideBusyNotice();
    st_.FirstPlayDone = true;
    RefreshRecentFiles("", false);
}

void TQuillon::PauseButtonClick() {
    if (!st_.SongLoaded || !ui_.PauseButton->ownEnabled()) return;
    if (st_.Playing) {
        engine().zelPause(st_.EngineHandle);
        st_.Paused = true;
        st_.NotYetPlaying = true;
    }
    ui_.PlayButton->setOwnEnabled(true);
    for (TBmpButton* b : {ui_.RewindButton, ui_.FForwardButton, ui_.PauseButton, ui_.ResetPlayHeadButton})
        b->setOwnEnabled(false);
    ui_.PlayMenuItem->setEnabled(true);
    ui_.StopMenuItem->setEnabled(true);
    for (QAction* a : {ui_.PauseMenuItem, ui_.RewindMenuItem, ui_.ForwardMenuItem, ui_.RewindToRepMenuItem})
        a->setEnabled(false);
}

void TQuillon::StopButtonClick() {
    if (!ui_.StopButton->ownEnabled() || !st_.SongLoaded) return;
    ui_.TempoSlider->setEnabled(true);
    engine().zelSetTimingDisplayMode(st_.EngineHandle, 0);
    ui_.MidiTime->display(0, 0);
    st_.ChannelActivity.fill(0);
    st_.PlaylistPlaying = false;
    StopEngine();
    onEnded();
    setTransport(false);
}

void TQuillon::StopEngine() {
    if (!st_.Playing && !st_.Paused) return;
    if (st_.Paused) engine().zelResetPaused(st_.EngineHandle);
    engine().zelStop(st_.EngineHandle);
    onEnded();
    setFileCommands(true);
    st_.Playing = st_.Paused = false;
    ui_.LyricBox1->setTickCount(0);
    ui_.LyricBox1->ResetPosition();
    ui_.PauseButton->setPaused(false);
    ui_.LyricBox1->SetLyrics(st_.LyricList, false);
}

void TQuillon::RewindButtonClick() { skipTenPercent(false); }

void TQuillon::FForwardButtonClick() { skipTenPercent(true); }

void TQuillon::skipTenPercent(bool forward) {
    if (!ui_.RewindButton->ownEnabled() || st_.TransportBusy || st_.Paused) return;
    st_.TransportBusy = true;
    if (st_.Playing) {
        st_.Seeking = true;
        const ZEL_RESULT r = forward ? engine().zelFastForward(st_.EngineHandle, 10)
                                     : engine().zelRewind(st_.EngineHandle, 10);
        if (r != ZEL_OK) {
            // The song plays on where it was (a forward past the end is refused): the lyrics stay with it.
            st_.Seeking = false;
            st_.TransportBusy = false;
            return;
        }
        ui_.LyricBox1->SetLyrics(st_.LyricList, false);
    }
    st_.TransportBusy = false;
}

void TQuillon::PlaybackProgressChange() {
    if (!ui_.PlaybackProgress->isEnabled() || !st_.Playing || st_.Recording || st_.Paused) return;
    std::int32_t length = 0;
    engine().zelGetLength(st_.EngineHandle, &length);
    const auto target =
        static_cast<std::int32_t>(static_cast<std::int64_t>(length) * ui_.PlaybackProgress->position() / 100);
    st_.Seeking = true;
    if (engine().zelRewindToRepeat(st_.EngineHandle, target) != ZEL_OK) st_.Seeking = false;
}

void TQuillon::ResetPlayHeadButtonClick() {
    if (!ui_.ResetPlayHeadButton->ownEnabled() || st_.Paused) return;
    if (st_.Playing) ZELTimer.stop();
    ui_.PlaybackProgress->setPosition(0);
    PlaybackProgressChange();
    ui_.LyricBox1->setTickCount(0);
    ui_.LyricBox1->ResetPosition();
}

void TQuillon::ZELTimerTimer() {
    if (!st_.Paused) st_.NotYetPlaying = false;
    ZEL_BOOL playing = 0;
    engine().zelIsPlaying(st_.EngineHandle, &playing);
    if (playing) {
        if (!st_.Playing) {
            st_.Playing = true;
            st_.NotYetPlaying = false;
        }
    } else {
        st_.NotYetPlaying = true;
    }
    for (auto& a : st_.ChannelActivity)
        a = a > 5 ? a - 5 : 0;

    if (!st_.Playing || st_.Paused || st_.RenderingToWave) {
        ui_.MidiTime->display(0, 0);
        ui_.BarBox->display(0, 0, 0);
        return;
    }
    const bool quiet = ui_.PlaybackProgress->isButtonDown() || st_.Seeking || st_.NotYetPlaying;
    std::int32_t percent = 0;
    engine().zelGetProgress(st_.EngineHandle, &percent);
    if (!quiet) ui_.PlaybackProgress->setPosition(percent);
    std::int32_t minutes = 0, seconds = 0, musicTime = 0;
    if (engine().zelGetTime(st_.EngineHandle, &minutes, &seconds, &musicTime) != ZEL_OK) {
        endOfSong();
        return;
    }
    if (!quiet) ui_.MidiTime->display(seconds, minutes);
    const std::optional<BarReadout> at = barReadout(musicTime, st_.SongDivision);
    if (!at || at->tick == st_.LastLyricTick) return;
    ui_.BarBox->display(at->bar, at->beat, at->tickInBeat);
    st_.LastLyricTick = at->tick;
    ui_.LyricBox1->setTickCount(at->tick);
}

void TQuillon::endOfSong() {
    engine().zelStop(st_.EngineHandle);
    RefreshRecentFiles("", true);
    st_.Playing = false;
    ui_.MidiTime->display(0, 0);
    setFileCommands(true);
    ui_.LyricBox1->setTickCount(0);
    ui_.LyricBox1->ResetPosition();
}

void TQuillon::CheckStateTimerTimer() {
    if (!st_.Playing) {
        const bool present = !st_.WorkingMidiPath.empty() && fs::fileExists(st_.WorkingMidiPath);
        ui_.PlayButton->setOwnEnabled(present);
        if (!present)
            for (TBmpButton* b : {ui_.RewindButton, ui_.FForwardButton, ui_.PauseButton, ui_.StopButton})
                b->setOwnEnabled(false);
    }
    // A recorded voice was sung at the song's tempo, so the tempo stays while one exists; the voice
    // controls are the recording code's and follow it.
    const bool recordedVoice = !st_.RecordedVoicePath.empty() && fs::fileExists(st_.RecordedVoicePath);
    ui_.TempoSlider->setEnabled(!recordedVoice && !st_.Recording);
}

void TQuillon::onStarted() {
    HideBusyNotice();
    if (st_.RenderingToWave) {
        st_.Playing = true;
        st_.Paused = false;
        ZELTimer.stop();
        return;
    }
    if (st_.Seeking) {
        st_.Seeking = false;
        return;
    }
    st_.PlaylistStarting = false;
    if (!st_.SongLoaded) return;
    st_.Playing = true;
    st_.Paused = false;
    st_.NotYetPlaying = false;
    ZELTimer.start();
    // The engine starts a song at its own tempo, key and volumes: hand it the singer's choices.
    applyTempo();
    engine().zelSetTransposition(st_.EngineHandle, static_cast<std::int16_t>(st_.KeyShift));
    applyMasterVolume();
    setFileCommands(false);
    RefreshRecentFiles("", false);
    setTransport(true);
}

void TQuillon::onEnded() {
    if (!st_.SongLoaded) return;
    ZELTimer.stop();
    st_.Playing = st_.Paused = false;
    ui_.PlaybackProgress->setPosition(0);
    ui_.LyricBox1->setTickCount(0);
    ui_.LyricBox1->ResetPosition();
    st_.LastLyricTick = 0;
    // The timer that moves the read-outs stops here, so they would go on showing where the song was.
    ui_.MidiTime->display(0, 0);
    ui_.BarBox->display(0, 0, 0);
    if (!st_.PlaylistStarting) setFileCommands(true);
    RefreshRecentFiles("", true);
    st_.ChannelActivity.fill(0);
    setTransport(false);
    ui_.PauseButton->setPaused(false);
    ui_.TempoSlider->setEnabled(true);
    // The table is handed to the engine by channel at the next Play: each channel gets its own track's.
    const auto programs = currentProgramsByChannel(song::TrackInfoTable());
    std::copy(programs.begin(), programs.end(), st_.ShownInstrument.begin());
}

void TQuillon::handleMessage(const messages::Message& m) {
    switch (m.id) {
    case WM_ZEL_PROGRAM:
        if (st_.SongLoaded && m.wparam < st_.ShownInstrument.size())
            st_.ShownInstrument[m.wparam] = static_cast<std::uint16_t>(m.lparam & 0xFFFF);
        break;
    case WM_ZEL_NOTE:
        if (m.wparam < st_.ChannelActivity.size())
            st_.ChannelActivity[m.wparam] = static_cast<std::uint16_t>(m.lparam & 0xFFFF);
        break;
    case WM_ZEL_STARTED:
        onStarted();
        break;
    case WM_ZEL_PAUSED:
        st_.Playing = false;
        st_.Paused = true;
        ZELTimer.stop();
        break;
    case WM_ZEL_PLAYING:
        DirectMusicMesageTimer.start();
        if (!st_.Seeking && !st_.Paused) {
            ZEL_BOOL playing = 0;
            engine().zelIsPlaying(st_.EngineHandle, &playing);
            if (playing && !st_.Playing) ZELTimer.start();
        }
        break;
    case WM_ZEL_CLOSEDOWN:
        DirectMusicMesageTimer.stop();
        break;
    case WM_ZEL_ENDED:
        onEnded();
        break;
    case instance::WM_OPEN_SONG:
        openSongMessage(m.wparam);
        break;
    case audio::MM_WOM_OPEN:
    case audio::MM_WOM_CLOSE:
    case audio::MM_WOM_DONE:
    case audio::MM_WIM_OPEN:
    case audio::MM_WIM_CLOSE:
    case audio::MM_WIM_DATA:
        waveDeviceMessage(m);
        break;
    default:
        break;
    }
}

}  // namespace lyrovia::gui
