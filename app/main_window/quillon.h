// The main window: the view of the song session. Player controls on the left, the lyrics panel on the
// right, menus on top. Its handlers call the session and show the result; every control's state comes from
// controlStates. It owns the engine instance and runs the timers the session asks for. GUI thread only.
#pragma once

#include "app/dialogs/about_box.h"
#include "app/dialogs/audio_config_wizard.h"
#include "app/dialogs/offset_form.h"
#include "app/dialogs/play_list_form.h"
#include "app/dialogs/preference.h"
#include "app/export/export_host.h"
#include "app/export/mp3_to_wave_form.h"
#include "app/export/wave_to_mp3_conversion_form.h"
#include "app/main_window/main_window_ui.h"
#include "app/services/lyric_font_settings.h"
#include "app/services/mp3_song_binding.h"
#include "app/services/recent_files.h"
#include "app/services/session_bindings.h"
#include "app/services/web_pages.h"
#include "app/session/control_states.h"
#include "app/session/song_session.h"
#include "platform/instance/single_instance.h"
#include "platform/messages/messages.h"
#include "song/lyrics.h"
#include "zeldmus32/zeldmus32.h"

#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

namespace lyrovia::gui {

// Where a changed song is kept when the program is stopped from outside (ending with "/").
std::string recoveryFolder();

class TQuillon : public QMainWindow,
                 private SessionView,
                 private ExportHost,
                 private PlaylistHost,
                 private PreferenceHost {
    Q_OBJECT

public:
    // commandLineFile: the first command-line parameter (may be empty), loaded at the first show.
    // listenForHandOffs: take files from later copies of the program from the moment the window exists,
    // so that one handed over while this copy is still starting is not refused (the running program's
    // window; tests make their own listeners).
    explicit TQuillon(std::string commandLineFile = {}, QWidget* parent = nullptr,
                      bool listenForHandOffs = false);
    ~TQuillon() override;

    messages::Handle handle() const override { return handle_; }
    const MainWindowState& state() const { return session_.state(); }
    // True when creation could not set up the engine (the window still works, without playback).
    bool engineFailed() const { return state().EngineHandle == nullptr; }
    // True while a file handed over by a second copy waits for the running file command to finish.
    bool handOffWaiting() const { return !handOffs_.empty(); }

    // The vocal synchronisation window: its settings follow the file open here.
    TOffsetForm* OffsetForm = nullptr;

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
    // Recording and the performance (quillon_recording.cpp).
    void RecButtonClick();
    void MonitorButtonClick();
    void DelayBarChange();
    void RecVolSliderChange();
    void SavePfcButtonClick();
    void ClearButtonClick();
    void SaveAs1Click();
    void FontButtonClick();
    void Font1Click();
    void PaintButtonClick();
    void AboutQuillon1Click();
    // The Help menu (quillon_help.cpp): the help window at its index and at its contents, the quick help
    // and the shortcut list.
    void HelpTopics1Click();
    void HowToUseHelp1Click();
    void QuickHelpDemoClick();
    void Shortcutkeys1Click();
    // File > Preferences: the preferences window, shown modally (quillon_preferences.cpp).
    void PreferencesClick();
    // Export To > Wave: the loaded song (with the performance's voice) to a wave file (quillon_export.cpp).
    void SaveAsWaveMenuClick();
    // Export To > Mp3: the same, encoded into an MP3 file through the conversion window.
    void SaveAsMp3MenuClick();
    // The decoding window, for the windows that turn MP3 files into waves.
    Tmp3towaveForm& Mp3ToWave() { return *mp3towaveForm; }
    // The audio configuration wizard (quillon_wizard.cpp): the song stopped, the wizard shown modally,
    // then the MIDI level it stored given to the engine. Made when first asked for and kept, with the
    // engine instance of its MIDI test, until the window goes.
    void AudioConfigurationWizardClick();
    TAudioConfigWelcomeForm* AudioConfigWelcomeForm() const { return audioWizard_.get(); }
    // Whether a start that the settings ask the wizard for runs it (the window tests turn this off, as
    // they answer no modal window but their own).
    static inline bool RunWizardAtFirstStart = true;
    // The playlist window (quillon_playlist.cpp), made when first asked for; the menu item shows it
    // modally.
    void Playlist1Click();
    TPlayListForm& PlayListForm();
    // File > Burn CD: the burn window, given the last exported wave or MP3 (quillon_burn.cpp).
    void BurnCDFileMenuClick();

    // File commands used by other windows too.
    void LoadSong(const std::string& path);
    bool CloseSong();
    bool SaveSong();
    // The recent-file list with path (when not empty) put first; its items are on as the session's state
    // says.
    void RefreshRecentFiles(const std::string& path);
    void StopEngine() override;
    // The program is told to stop from outside (a signal): Quit without its questions, a changed song
    // kept as a recovery copy that the next start reports (quillon_ending.cpp).
    void EndOnSignal();

    // The widgets and menus, for the tests and the other windows of the program.
    const Ui& ui() const { return ui_; }
    QTimer ZELTimer, DirectMusicMesageTimer, CheckStateTimer;
    // One second after the first showing, the quick help when the settings ask for it.
    QTimer TipsTimer;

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
    void startTipsTimer();
    void TipsTimerTimer();
    void connectUi();
    void connectMenus();
    void connectRecording();
    // The processing mode window, shown before the first take and from the preferences; the mode counts
    // as chosen afterwards (quillon_recording.cpp).
    void chooseProcessingMode() override;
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
    void selectMicrophone() override;
    // The engine's master volume as the MIDI level the wizard stored says.
    void applyMidiLevel();
    class WizardSide;

    void ZELTimerTimer();
    void CheckStateTimerTimer();
    void showHint();
    bool openPath(const std::string& path);
    // Every control as the session's state says (after every change).
    void showControls();
    void reportRecoveryCopy();
    void ReadFontSettings();
    void WriteFontSettings();
    void chooseLyricFont();

    void initLayouts();
    void showLayout(LyricsLayout layout);
    void enterFullScreen();
    void leaveFullScreen();
    void restoreAfterSystemMaximize();
    void relayLyrics();
    void updateStripsPlace();
    // The channel strips (quillon_strips.cpp): made with the first song, then each change goes to the
    // session.
    void buildStrips();
    void MuteTrackChange(int strip);
    void SoloTrackChange(int strip);
    void VolTrackChange(int strip);
    void WaveOutMuteButtonChange();
    // quillon_voice.cpp: the voice's volume and its information.
    void WaveOutSliderChange();
    void VoiceTrackBtn1Click();
    void VoiceTrackBtn2Click();
    void showVoiceInformation();
    void MidiOutMuteButtonChange();
    // The instrument dialog and the channel information (only while a song is loaded).
    void InfoTrackClick(int strip);
    void MasterTrackClick(int strip);

    // What the window shows of the session (SessionView).
    void showLyrics(const song::TlyricList* list) override;
    void dropLyrics() override;
    void rewindLyrics() override;
    void showPosition(const BarReadout& at) override;
    void showLoading() override;
    void showLyricsPanel() override;
    void useSongColours() override;
    void showSong(const std::string& path) override;
    void showSongTempo(int songTempo) override;
    void showKey(int shift) override;
    void showProgress(int percent) override;
    void showTime(int minutes, int seconds) override;
    void clearReadouts() override;
    void releasePauseLook() override;
    void refreshRecentFiles(const std::string& openedSong) override;
    void showBusy(const std::string& songName) override;
    void hideBusy() override;
    void runPlayerTimer(bool on) override;
    void runMessageTimer(bool on) override;
    bool runMessagesUntil(const std::function<bool()>& done, int milliseconds) override;
    // quillon_voice.cpp
    void loadSyncSettings(const std::string& path) override;
    void saveSyncSettings() override;
    void warnIfVoiceVolumeLow();

    // What the export window asks of this window (ExportHost, quillon_export.cpp).
    bool StartRender(const std::string& songFile, const std::string& waveFile) override;
    bool EnginePlaying() const override { return st().Playing; }
    bool RenderingToWave() const override { return st().RenderingToWave; }
    void SetRenderingToWave(bool on) override;
    bool SaveAsWaveEnabled() const override { return ui_.SaveAsWaveMenu->isEnabled(); }
    ZEL_HANDLE EngineHandle() const override { return st().EngineHandle; }
    std::string& ExportedWave() override { return st().ExportedWavePath; }
    std::string& ExportedMp3() override { return st().ExportedMp3Path; }
    TWaveToMP3ConversionForm& Mp3Conversion() override { return *WaveToMP3ConversionForm; }

    // What the preferences window asks of this window (PreferenceHost, quillon_preferences.cpp).
    MainWindowState& preferenceState() override { return st(); }
    void showOffsetForm() override;
    messages::Handle messageOwner() const override { return handle_; }

    // What the playlist window asks of the player (quillon_playlist.cpp), and the next song of the
    // playlist when one started from it ends.
    bool songPlaying() const override;
    std::string loadedSong() const override;
    void playFromPlaylist(const std::string& path) override;
    void playlistSongEnded();

    MainWindowState& st() { return session_.state(); }
    const MainWindowState& st() const { return session_.state(); }

    Ui ui_;
    EngineLibraryBinding engineBinding_;
    MixerLibraryBinding mixerBinding_;
    WaveLibraryBinding waveBinding_;
    PromptServiceBinding promptBinding_;
    Mp3SongBinding mp3Binding_;
    SongSession session_{engineBinding_, mixerBinding_, waveBinding_, promptBinding_, *this};
    messages::Handle handle_ = 0;
    std::string commandLineFile_;
    std::string iniPath_;
    std::unique_ptr<instance::InstanceListener> handOffListener_;
    int lyricsWidth_ = -1;
    int lyricCharSet_ = 1;
    int fileCommandDepth_ = 0;
    // The song control whose value the hint label shows (the last one the singer moved).
    TCoolSliderH* hintSlider_ = nullptr;
    std::deque<std::string> handOffs_;
    QPointer<TAboutQuillon> splash_;
    std::unique_ptr<TPlayListForm> playListForm_;
    // Made with the window and used for every conversion.
    TWaveToMP3ConversionForm* WaveToMP3ConversionForm = nullptr;
    Tmp3towaveForm* mp3towaveForm = nullptr;
    std::unique_ptr<WizardHost> wizardSide_;
    std::unique_ptr<TAudioConfigWelcomeForm> audioWizard_;
    std::int64_t splashShownAt_ = 0;
    bool burnWindowOpen_ = false;
};

}  // namespace lyrovia::gui
