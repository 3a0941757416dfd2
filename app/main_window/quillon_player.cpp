// The main window as the player's view: the transport handlers, the engine's messages and the player
// timers call the session; what the session shows goes to the read-outs, the lyrics and the controls.
#include "app/main_window/quillon.h"
#include "app/services/busy_notice.h"
#include "app/services/engine_library.h"
#include "platform/audio/wave_messages.h"
#include "platform/fs/fs.h"
#include "platform/instance/single_instance.h"

#include <QAction>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>

#include <algorithm>
#include <cstdlib>

namespace lyrovia::gui {

void TQuillon::showControls() {
    if (st().SongLoaded && !ui_.Strips[0].Bevel) buildStrips();
    applyControlStates(ui_, controlStates(st()));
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
    warnIfVoiceVolumeLow();
    session_.play();
    showControls();
}

void TQuillon::PauseButtonClick() {
    if (!st().SongLoaded || !ui_.PauseButton->ownEnabled()) return;
    session_.pause();
    showControls();
}

void TQuillon::StopButtonClick() {
    if (!ui_.StopButton->ownEnabled() || !st().SongLoaded) return;
    session_.stop();
    showControls();
}

void TQuillon::StopEngine() {
    session_.stopEngine();
    showControls();
}

// Both check Rewind's state, as the forward and rewind of the transport are offered together.
void TQuillon::RewindButtonClick() {
    if (!ui_.RewindButton->ownEnabled()) return;
    session_.skip(false);
    showControls();
}

void TQuillon::FForwardButtonClick() {
    if (!ui_.RewindButton->ownEnabled()) return;
    session_.skip(true);
    showControls();
}

void TQuillon::PlaybackProgressChange() {
    if (!ui_.PlaybackProgress->isEnabled()) return;
    session_.seek(ui_.PlaybackProgress->position());
}

void TQuillon::ResetPlayHeadButtonClick() {
    if (!ui_.ResetPlayHeadButton->ownEnabled() || st().Paused) return;
    // The player timer starts again with the engine's next full start message.
    if (st().Playing) ZELTimer.stop();
    ui_.PlaybackProgress->setPosition(0);
    PlaybackProgressChange();
    rewindLyrics();
}

void TQuillon::ZELTimerTimer() {
    session_.poll(ui_.PlaybackProgress->isButtonDown());
    showControls();
}

void TQuillon::CheckStateTimerTimer() {
    session_.checkFiles();
    showControls();
}

void TQuillon::handleMessage(const messages::Message& m) {
    switch (m.id) {
    case WM_ZEL_PROGRAM:
        session_.programChanged(m.wparam, static_cast<std::uint16_t>(m.lparam & 0xFFFF));
        return;
    case WM_ZEL_NOTE:
        session_.noteSounded(m.wparam, static_cast<std::uint16_t>(m.lparam & 0xFFFF));
        return;
    case WM_ZEL_STARTED:
        session_.started();
        break;
    case WM_ZEL_PAUSED:
        session_.enginePaused();
        break;
    case WM_ZEL_PLAYING:
        session_.enginePlaying();
        break;
    case WM_ZEL_CLOSEDOWN:
        DirectMusicMesageTimer.stop();
        return;
    case WM_ZEL_ENDED:
        session_.ended();
        showControls();
        playlistSongEnded();
        return;
    case instance::WM_OPEN_SONG:
        openSongMessage(m.wparam);
        return;
    case audio::MM_WOM_OPEN:
    case audio::MM_WOM_CLOSE:
    case audio::MM_WOM_DONE:
    case audio::MM_WIM_OPEN:
    case audio::MM_WIM_CLOSE:
    case audio::MM_WIM_DATA:
        waveDeviceMessage(m);
        return;
    default:
        return;
    }
    showControls();
}

// What the session shows.

void TQuillon::showLyrics(const song::TlyricList* list) { ui_.LyricBox1->SetLyrics(list, false); }

void TQuillon::dropLyrics() { ui_.LyricBox1->SetLyrics(nullptr, true); }

void TQuillon::rewindLyrics() {
    ui_.LyricBox1->setTickCount(0);
    ui_.LyricBox1->ResetPosition();
}

void TQuillon::showPosition(const BarReadout& at) {
    ui_.BarBox->display(at.bar, at.beat, at.tickInBeat);
    ui_.LyricBox1->setTickCount(at.tick);
}

void TQuillon::showLoading() { ui_.LyricBox1->ShowLoadingMessage(); }

void TQuillon::showLyricsPanel() { ui_.LyricPanel->show(); }

void TQuillon::useSongColours() {
    // Grey is the colour of a panel without a song; sung words must not look like that.
    if (ui_.LyricBox1->fontColour() == QColor(0x80, 0x80, 0x80)) ui_.LyricBox1->setFontColour(Qt::black);
}

void TQuillon::showSong(const std::string& path) {
    setWindowTitle(path.empty() ? QString("Lyrovia")
                                : QString::fromStdString("Lyrovia - " + fs::fileNameOf(path)));
}

void TQuillon::showSongTempo(int songTempo) {
    ui_.TempoSlider->setMin(std::max(1, (songTempo + 1) / 2));
    ui_.TempoSlider->setMax(songTempo * 2);
    ui_.TempoSlider->setPosition(songTempo);
    showHint();
}

void TQuillon::showKey(int shift) {
    ui_.KeySlider->setPosition(shift);
    showHint();
}

void TQuillon::showProgress(int percent) { ui_.PlaybackProgress->setPosition(percent); }

void TQuillon::showTime(int minutes, int seconds) { ui_.MidiTime->display(seconds, minutes); }

void TQuillon::clearReadouts() {
    ui_.MidiTime->display(0, 0);
    ui_.BarBox->display(0, 0, 0);
}

void TQuillon::releasePauseLook() { ui_.PauseButton->setPaused(false); }

void TQuillon::refreshRecentFiles(const std::string& openedSong) {
    RefreshRecentFiles(openedSong.empty() ? std::string() : recentFileEntry(openedSong));
}

void TQuillon::showBusy(const std::string& songName) { ShowBusyNotice("", songName, this); }

void TQuillon::hideBusy() { HideBusyNotice(); }

void TQuillon::runPlayerTimer(bool on) {
    if (on)
        ZELTimer.start();
    else
        ZELTimer.stop();
}

void TQuillon::runMessageTimer(bool on) {
    if (on)
        DirectMusicMesageTimer.start();
    else
        DirectMusicMesageTimer.stop();
}

// A loop of its own that the window's messages run in, checked every 2 ms: the voice starts within a few
// milliseconds of when it is due.
bool TQuillon::runMessagesUntil(const std::function<bool()>& done, int milliseconds) {
    if (done()) return true;
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QTimer check;
    check.setTimerType(Qt::PreciseTimer);
    check.setInterval(2);
    bool finished = false;
    connect(&check, &QTimer::timeout, &loop, [&] {
        finished = done();
        if (finished || clock.elapsed() >= milliseconds) loop.quit();
    });
    check.start();
    loop.exec();
    return finished;
}

}  // namespace lyrovia::gui
