// The main window's construction, layout, menus and life cycle.
#include "app/main_window/quillon.h"

#include "app/controls/skin.h"
#include "app/dialogs/midi_device_form.h"
#include "app/services/app_icon.h"
#include "app/services/burn_library.h"
#include "app/services/capture_registration.h"
#include "app/services/engine_library.h"
#include "app/services/preference_values.h"
#include "app/services/program_folder.h"
#include "app/services/prompt_service.h"
#include "app/services/qt_message_sink.h"
#include "app/services/saved_devices.h"
#include "app/services/temp_files.h"
#include "app/services/termination.h"
#include "platform/fs/fs.h"
#include "platform/instance/atom_table.h"
#include "platform/instance/single_instance.h"
#include "platform/messages/message_box.h"
#include "platform/messages/trace.h"
#include "platform/registry/registry.h"

#include <QAction>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QToolTip>
#include <QVBoxLayout>

#include <cstdlib>

namespace lyrovia::gui {
namespace {

using messages::MB_ICONERROR;
using messages::MB_ICONQUESTION;
using messages::MB_YESNO;

}  // namespace

TQuillon::TQuillon(std::string commandLineFile, QWidget* parent, bool listenForHandOffs)
    : QMainWindow(parent), commandLineFile_(std::move(commandLineFile)), iniPath_(settingsIniPath()) {
    setObjectName(instance::kMainWindowClass);
    handle_ = bindObject(this);
    // Files handed over from here on wait in the window's queue; one that arrives inside a start-up box
    // opens once the window is built and the command-line file has been loaded.
    if (listenForHandOffs)
        handOffListener_ = std::make_unique<instance::InstanceListener>(instance::kMainWindowClass, handle_);
    promptBinding_.setOwner(handle_);
    waveBinding_.setOwner(handle_);
    mp3Binding_.setOwner(handle_);
    session_.setMp3Player(&mp3Binding_);
    FileCommandScope starting(*this);
    buildUi(ui_, *this);
    OffsetForm = new TOffsetForm(iniPath_, this);
    OffsetForm->onOffsets = [this](int offset, int adjust) {
        st().VocalOffset = offset;
        st().RewindAdjust = adjust;
    };
    WaveToMP3ConversionForm = new TWaveToMP3ConversionForm(this);
    WaveToMP3ConversionForm->setOwner(handle_);
    mp3towaveForm = new Tmp3towaveForm(this);
    connectUi();
    connectMenus();
    connectRecording();
    FormCreate();
}

TQuillon::~TQuillon() {
    handOffListener_.reset();
    FormDestroy();
}

void TQuillon::connectUi() {
    // The lines are broken for the panel's width, so a new width needs a new layout of the words; the
    // strips' place shows once it has strips.
    ui_.LyricBox1->installEventFilter(this);
    ui_.Panel5->installEventFilter(this);
    connect(ui_.PlayButton, &TBmpButton::OnClick, this, &TQuillon::PlayButtonClick);
    connect(ui_.PauseButton, &TBmpButton::OnClick, this, &TQuillon::PauseButtonClick);
    connect(ui_.StopButton, &TBmpButton::OnClick, this, &TQuillon::StopButtonClick);
    connect(ui_.RewindButton, &TBmpButton::OnClick, this, &TQuillon::RewindButtonClick);
    connect(ui_.FForwardButton, &TBmpButton::OnClick, this, &TQuillon::FForwardButtonClick);
    connect(ui_.ResetPlayHeadButton, &TBmpButton::OnClick, this, &TQuillon::ResetPlayHeadButtonClick);
    connect(ui_.OpenButton, &TBmpButton::OnClick, this, [this] {
        if (ui_.OpenButton->ownEnabled()) Open1Click();
    });
    connect(ui_.MagnifyButton, &TBmpButton::OnClick, this, &TQuillon::MagnifyButtonClick);
    connect(ui_.DemagnifyButton, &TBmpButton::OnClick, this, &TQuillon::DemagnifyButtonClick);
    connect(ui_.FontButton, &TBmpButton::OnClick, this, &TQuillon::FontButtonClick);
    connect(ui_.PaintButton, &TBmpButton::OnClick, this, &TQuillon::PaintButtonClick);
    connect(ui_.SmallButton, &TBmpButton::OnClick, this, &TQuillon::SmallButtonClick);
    connect(ui_.MediumButton, &TBmpButton::OnClick, this, &TQuillon::MediumButtonClick);
    connect(ui_.LargeButton, &TBmpButton::OnClick, this, &TQuillon::LargeButtonClick);
    connect(ui_.PlaybackProgress, &TCoolSliderH::OnChange, this, &TQuillon::PlaybackProgressChange);
    connect(ui_.TempoSlider, &TCoolSliderH::OnScroll, this, [this](int p) {
        hintSlider_ = ui_.TempoSlider;
        showHint();
        session_.setTempo(p);
    });
    connect(ui_.KeySlider, &TCoolSliderH::OnScroll, this, [this](int p) {
        hintSlider_ = ui_.KeySlider;
        session_.setKey(p);
        showHint();
    });
    connect(ui_.MasterVolumeSlider, &TCoolSliderH::OnScroll, this, [this](int p) {
        hintSlider_ = ui_.MasterVolumeSlider;
        showHint();
        session_.setMasterVolume(p);
        writePreference("MasterVol", p);
    });

    ZELTimer.setInterval(30);
    DirectMusicMesageTimer.setInterval(100);
    CheckStateTimer.setInterval(800);
    connect(&ZELTimer, &QTimer::timeout, this, &TQuillon::ZELTimerTimer);
    connect(&DirectMusicMesageTimer, &QTimer::timeout, this, [this] {
        if (st().EngineHandle) engine().zelProcessMessage(st().EngineHandle);
    });
    connect(&CheckStateTimer, &QTimer::timeout, this, &TQuillon::CheckStateTimerTimer);
    TipsTimer.setInterval(1000);
    TipsTimer.setSingleShot(true);
    connect(&TipsTimer, &QTimer::timeout, this, &TQuillon::TipsTimerTimer);
}

void TQuillon::connectMenus() {
    auto on = [this](QAction* a, auto handler) { connect(a, &QAction::triggered, this, handler); };
    on(ui_.New1, [this] { New1Click(); });
    on(ui_.Open1, [this] { Open1Click(); });
    on(ui_.Save1, [this] { Save1Click(); });
    on(ui_.SaveAs1, [this] { SaveAs1Click(); });
    on(ui_.Exit1, [this] { close(); });
    for (int i = 0; i < static_cast<int>(ui_.MRU.size()); ++i)
        on(ui_.MRU[i], [this, i] { MRU0Click(i); });
    on(ui_.PlayMenuItem, [this] { PlayButtonClick(); });
    on(ui_.PauseMenuItem, [this] { PauseButtonClick(); });
    on(ui_.StopMenuItem, [this] { StopButtonClick(); });
    on(ui_.RewindMenuItem, [this] { RewindButtonClick(); });
    on(ui_.ForwardMenuItem, [this] { FForwardButtonClick(); });
    on(ui_.RewindToRepMenuItem, [this] { ResetPlayHeadButtonClick(); });
    on(ui_.NormalSize1, [this] { SmallButtonClick(); });
    on(ui_.Maximize1, [this] { MediumButtonClick(); });
    on(ui_.FullScreen1, [this] { LargeButtonClick(); });
    on(ui_.BackgroundColor1, [this] { PaintButtonClick(); });
    on(ui_.Font1, [this] { Font1Click(); });
    // The address is read at each click, so a changed setting counts without a restart.
    for (std::size_t i = 0; i < kInternetItems.size(); ++i)
        on(ui_.InternetItems[i],
           [page = kInternetItems[i].page] { prompts().openWebPage(webPageAddress(page)); });
    on(ui_.AboutQuillon1, [this] { AboutQuillon1Click(); });
    on(ui_.HelpTopics1, [this] { HelpTopics1Click(); });
    on(ui_.HowToUseHelp1, [this] { HowToUseHelp1Click(); });
    on(ui_.QuickHelpDemo, [this] { QuickHelpDemoClick(); });
    on(ui_.Shortcutkeys1, [this] { Shortcutkeys1Click(); });
    on(ui_.SaveAsWaveMenu, [this] { SaveAsWaveMenuClick(); });
    on(ui_.SaveAsMp3Menu, [this] { SaveAsMp3MenuClick(); });
    on(ui_.Playlist1, [this] { Playlist1Click(); });
    on(ui_.BurnCDFileMenu, [this] { BurnCDFileMenuClick(); });
    on(ui_.AudioConfigurationWizard, [this] { AudioConfigurationWizardClick(); });
    on(ui_.Preferences, [this] { PreferencesClick(); });
}

void TQuillon::FormCreate() {
    session_.reset();
    showControls();

    // Without the registration the engine cannot capture songs: the program ends once it is built.
    if (!RegisterCaptureEffect(kCaption)) terminateProgram();
    st().LastOpenedPath = programFolder() + "KAR/";
    showSplash();
    setWindowTitle("Lyrovia");
    initLayouts();

    // The lyrics look is set up even when the engine fails below: close writes the font back, and it
    // must write the saved one, not a default.
    ui_.LyricBox1->setBackgroundColour(skin::colour::lyricsPaper);
    QFont lyricFont = ui_.LyricBox1->font();
    lyricFont.setPointSize(16);
    ui_.LyricBox1->setFont(lyricFont);
    ReadFontSettings();
    // Also before the engine: close writes these back, and a run without an engine must write the
    // user's values, not defaults.
    readCreationSettings();

    // The engine opens its output device when it is initialised, so the devices come first.
    applySavedDevicePreferences();
    setUpMixer();
    // A soundfont chosen earlier that is gone or damaged: the songs play on the default one, and the user
    // hears why once per start.
    if (const std::string problem = unusableSoundfontMessage(); !problem.empty())
        prompts().message(handle_, problem, kCaption, messages::MB_ICONWARNING);

    // Runs for the whole life of the window, engine or not: it keeps Play in step with the song's file.
    CheckStateTimer.start();
    st().EngineHandle = engine().zelInit ? engine().zelInit(handle_) : nullptr;
    if (!st().EngineHandle) {
        prompts().message(handle_, "Failed to initialize midi devices", "", MB_ICONERROR);
        return;
    }
    engine().zelSetTimingDisplayMode(st().EngineHandle, 0);
    ui_.TempoSlider->setPosition(st().Tempo);
    bool valid = false;
    st().MasterVolume = readPreference("MasterVol", 100, &valid);
    if (!valid) writePreference("MasterVol", 100);
    ui_.MasterVolumeSlider->setPosition(st().MasterVolume);

    endSplash();
    RefreshRecentFiles("");
    QPalette tips = QToolTip::palette();
    tips.setColor(QPalette::ToolTipBase, skin::colour::tipBase);
    tips.setColor(QPalette::ToolTipText, skin::colour::tipText);
    QToolTip::setPalette(tips);
    showControls();
    ui_.LyricPanel->show();
}

void TQuillon::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    FormShow();
}

void TQuillon::FormShow() {
    applyMidiLevel();
    if (!st().CommandLineHandled) {
        st().CommandLineHandled = true;
        if (!commandLineFile_.empty()) {
            ui_.LyricBox1->ResetPosition();
            LoadSong(commandLineFile_);
        }
    }
    readShowSettings();
    // The wizard opens over the window once it is on the screen.
    if (st().ConfigWizardDue && RunWizardAtFirstStart)
        QTimer::singleShot(0, this, [this] {
            if (!st().ConfigWizardDue || programTerminating()) return;
            st().ConfigWizardDue = false;
            AudioConfigurationWizardClick();
        });
    selectMicrophone();
    startTipsTimer();
    reportRecoveryCopy();
}

void TQuillon::closeEvent(QCloseEvent* e) {
    st().Closing = true;
    // Nothing here may keep the window from closing once the user has agreed to quit.
    try {
        if (st().Recording || st().Playing) {
            // A second copy's file waits for the answer, rather than opening under the question.
            FileCommandScope command(*this);
            if (prompts().message(handle_, "Are you sure, you want to quit ?", kCaption,
                                  MB_YESNO | MB_ICONQUESTION) != messages::IDYES) {
                e->ignore();
                return;
            }
            StopButtonClick();
            // The user chose to quit: a file handed over meanwhile is not opened into a closing window.
            handOffs_.clear();
        }
        // A changed song and a take not saved are asked about as opening another file asks; Cancel keeps
        // the program open. A program that is being ended cannot wait for an answer.
        if ((st().SongChanged || st().PerformanceUnsaved) && !programTerminating()) {
            FileCommandScope command(*this);
            if (!CloseSong()) {
                e->ignore();
                return;
            }
            handOffs_.clear();
        }
        DirectMusicMesageTimer.stop();
        ZELTimer.stop();
        session_.release();
        showControls();
        WriteFontSettings();
        writeCloseSettings();
        OffsetForm->saveSettings();
    } catch (...) {
        messages::trace("closing: a step failed");
    }
    e->accept();
}

void TQuillon::FormDestroy() {
    ZELTimer.stop();
    DirectMusicMesageTimer.stop();
    CheckStateTimer.stop();
    if (st().EngineHandle && engine().zelCloseDown) engine().zelCloseDown(st().EngineHandle);
    st().EngineHandle = nullptr;
    if (audioWizard_) audioWizard_->closeTestEngine();
    restoreMixer();
    UnregisterCaptureEffect(kCaption);
    session_.release();
    DeleteTempFiles();
    UnloadEngineLibrary();
    FreeBurnLibraries();
}

bool TQuillon::event(QEvent* e) {
    if (e->type() == PlatformMessageEvent::eventType()) {
        handleMessage(static_cast<PlatformMessageEvent*>(e)->message());
        return true;
    }
    return QMainWindow::event(e);
}

}  // namespace lyrovia::gui
