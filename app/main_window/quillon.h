// The main window: the player's controller. Player controls on the left, the lyrics panel on the right,
// menus on top. It owns the engine instance, follows the engine's messages and moves the read-outs and
// the lyrics from its player timer. GUI thread only.
#pragma once

#include "app/dialogs/about_box.h"
#include "app/main_window/main_window_ui.h"
#include "app/services/lyric_font_settings.h"
#include "app/services/recent_files.h"
#include "app/services/web_pages.h"
#include "app/session/song_save_levels.h"
#include "platform/instance/single_instance.h"
#include "platform/messages/messages.h"
#include "song/lyrics.h"
#include "zeldmus32/zeldmus32.h"

#include <QMainWindow>
#include <QPointer>
#include <QRect>
#include <QTimer>

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

namespace lyrovia::gui {

struct MainWindowState {
    ZEL_HANDLE EngineHandle = nullptr;
    bool SongLoaded = false;
    bool SongChanged = false;
    bool Playing = false;
    bool Paused = false;
    bool NotYetPlaying = false;
    bool Seeking = false;
    bool TransportBusy = false;
    bool Recording = false;
    bool FirstPlayDone = false;
    bool RenderingToWave = false;
    bool PlaylistStarting = false;
    bool PlaylistPlaying = false;
    bool FullScreen = false;
    bool MaximizedBySystem = false;
    bool CommandLineHandled = false;
    bool Closing = false;
    // Start-up and settings kept between runs.
    bool SplashShowing = false;
    bool TipsTimerStarted = false;
    bool VoicePlaying = false;
    bool WavePlaybackClosed = false;  // the wave library closed its playback device (the wizard waits)
    std::int32_t RecLedLevel = 0;     // the recording level meter's reading
    bool MidiPreference = true;
    bool NonEnglishText = false;
    bool SoftwareMode = true;
    bool MonitorOn = false;        // the monitor button's state
    bool ConfigWizardDue = false;  // the settings asked for the audio configuration wizard at this start
    std::int32_t RecordBufferSize = 0;
    std::int32_t SavedInputSource = -1;  // the recording source before ours, put back at exit
    std::string RecordingTempPath, RecordedVoicePath;
    std::string SongPath, WorkingMidiPath, SplitCopyPath, LastOpenedPath;
    std::int32_t Tempo = 120, FileTempo = 120, KeyShift = 0, MasterVolume = 100;
    std::int32_t LastLyricTick = 0;
    QRect SavedBounds;
    std::int32_t NormalLyricsHeight = 0;
    std::int32_t SongDivision = 96;
    std::uint32_t MidiPartLength = 0;
    song::TlyricList* LyricList = nullptr;
    std::array<std::int16_t, ZEL_MAX_TRACKS> EngineVolumes{};
    std::array<std::uint16_t, ZEL_MAX_TRACKS> ShownInstrument{};
    std::array<std::uint16_t, ZEL_MAX_TRACKS> ChannelActivity{};
    ChannelSettingsTable ChannelSettings{};
    SavedInstrumentTable SavedInstrument{};
    // Set by recording, which the program does not have yet: it stays false, so the performance
    // questions of the file commands are never asked.
    bool PerformanceUnsaved = false;
};

// Where a changed song is kept when the program is stopped from outside (ending with "/").
std::string recoveryFolder();

class TQuillon : public QMainWindow {
    Q_OBJECT

public:
    // commandLineFile: the first command-line parameter (may be empty), loaded at the first show.
    // listenForHandOffs: take files from later copies of the program from the moment the window exists,
    // so that one handed over while this copy is still starting is not refused (the running program's
    // window; tests make their own listeners).
    explicit TQuillon(std::string commandLineFile = {}, QWidget* parent = nullptr,
                      bool listenForHandOffs = false);
    ~TQuillon() override;

    messages::Handle handle() const { return handle_; }
    const MainWindowState& state() const { return st_; }
    // True when creation could not set up the engine (the window still works, without playback).
    bool engineFailed() const { return st_.EngineHandle == nullptr; }
    // True while a file handed over by a second copy waits for the running file command to finish.
    bool handOffWaiting() const { return !handOffs_.empty(); }

    // Transport handlers (the buttons, menu items and shortcuts all end here).
    void PlayButtonClick();
    void PauseButtonClick();
    void StopButtonClick();
    void RewindButtonClick();
    void FForwardButtonClick();
    void PlaybackProgressChange();
    void ResetPlayHeadButtonClick();
    void Open1Click();
    void MRU0Click(int index);
    void MagnifyButtonClick();
    void DemagnifyButtonClick();
    // The lyrics panel's layouts: normal size, maximised within the window, full screen.
    void SmallButtonClick();
    void MediumButtonClick();
    void LargeButtonClick();
    void New1Click();
    void Save1Click();
    void SaveAs1Click();
    void FontButtonClick();
    void Font1Click();
    void PaintButtonClick();
    void AboutQuillon1Click();

    // File commands used by other windows too.
    void LoadSong(const std::string& path);
    bool CloseSong();
    bool SaveSong();
    void RefreshRecentFiles(const std::string& path, bool exportsEnabled);
    void StopEngine();
    // The program is told to stop from outside (a signal): Quit without its questions, a changed song
    // kept as a recovery copy that the next start reports (quillon_ending.cpp).
    void EndOnSignal();

    // The widgets and menus, for the tests and the other windows of the program.
    const Ui& ui() const { return ui_; }
    QTimer ZELTimer, DirectMusicMesageTimer, CheckStateTimer;

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void FormCreate();
    void FormShow();
    void FormDestroy();
    void connectUi();
    void connectMenus();
    void handleMessage(const messages::Message& m);
    void openSongMessage(messages::WParam atom);
    void waveDeviceMessage(const messages::Message& m);
    void openHandedSong();
    // Marks a file command (open, load, close, save, new, play's start) as running: a second copy's file
    // waits until the outermost one has finished.
    class FileCommandScope {
    public:
        explicit FileCommandScope(TQuillon& window);
        ~FileCommandScope();
        FileCommandScope(const FileCommandScope&) = delete;
        FileCommandScope& operator=(const FileCommandScope&) = delete;

    private:
        TQuillon& window_;
    };
    // Start-up and shutdown steps (quillon_lifecycle.cpp).
    void showSplash();
    void endSplash();
    void setUpMixer();
    void restoreMixer();
    void readCreationSettings();
    void writeCloseSettings();
    void readShowSettings();
    void selectMicrophone();

    void skipTenPercent(bool forward);
    bool convertToSplitCopy(const std::string& path, int& addedTracks);
    void ZELTimerTimer();
    void CheckStateTimerTimer();
    void onStarted();
    void onEnded();
    void endOfSong();
    void setTransport(bool playing);
    void setFileCommands(bool on);
    void applyTempo();
    void applyMasterVolume();
    void showHint();
    void setSongTempo(int songTempo);
    void freeLyrics();
    bool openPath(const std::string& path);
    void showSaveFailure(const std::string& path);
    bool SavePerformance();
    // Writes the song with its changes (tempo, key, volumes, instruments) to target.
    bool writeSongWithChanges(const std::string& target) const;
    void reportRecoveryCopy();
    void ReadFontSettings();
    void WriteFontSettings();
    void chooseLyricFont();

    enum class LyricsLayout { Normal, Maximized, FullScreen };
    void initLayouts();
    void showLayout(LyricsLayout layout);
    void enterFullScreen();
    void leaveFullScreen();
    void restoreAfterSystemMaximize();
    void setSizeButtons(bool small, bool medium, bool large);
    void relayLyrics();
    void updateStripsPlace();

    Ui ui_;
    MainWindowState st_;
    messages::Handle handle_ = 0;
    std::string commandLineFile_;
    std::string iniPath_;
    // The layout and size buttons in force when the window manager maximised the window, put back when
    // it restores it.
    LyricsLayout layoutBeforeSystem_ = LyricsLayout::Normal;
    LyricsLayout layoutBeforeFullScreen_ = LyricsLayout::Normal;
    std::unique_ptr<instance::InstanceListener> handOffListener_;
    bool smallBeforeSystem_ = false, mediumBeforeSystem_ = true;
    int lyricsWidth_ = -1;
    int lyricCharSet_ = 1;
    int fileCommandDepth_ = 0;
    // The song control whose value the hint label shows (the last one the singer moved).
    TCoolSliderH* hintSlider_ = nullptr;
    std::deque<std::string> handOffs_;
    QPointer<TAboutQuillon> splash_;
    std::int64_t splashShownAt_ = 0;
};

}  // namespace lyrovia::gui
