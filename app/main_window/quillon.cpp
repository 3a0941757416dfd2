// The main window's construction, layout, menus and life cycle.
#include "app/main_window/quillon.h"

#include "app/controls/skin.h"
#include "app/services/app_icon.h"
#include "app/services/capture_registration.h"
#include "app/services/engine_library.h"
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

constexpr const char* kPrefs = "Software\\Tolvane\\Lyrovia\\Preferences";

// A preference stored as a decimal string; fallback when missing or not a number.
int readPreference(const char* name, int fallback, bool* valid = nullptr) {
    const auto text = registry::getString(registry::Root::CurrentUser, kPrefs, name);
    bool ok = false;
    const int v = text ? QString::fromStdString(*text).trimmed().toInt(&ok) : 0;
    if (valid) *valid = ok;
    return ok ? v : fallback;
}
void writePreference(const char* name, int value) {
    registry::setString(registry::Root::CurrentUser, kPrefs, name, std::to_string(value));
}

QLabel* smallCaption(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setStyleSheet("color: #9AA3AD; font-size: 8pt; letter-spacing: 1px;");
    return l;
}

// A titled recessed group on the control column.
QWidget* panel(QWidget* parent, QLayout* inner) {
    auto* w = new QWidget(parent);
    w->setObjectName("panel");
    w->setStyleSheet("#panel { background: #23272D; border-radius: 4px; }");
    w->setLayout(inner);
    inner->setContentsMargins(10, 8, 10, 8);
    return w;
}

TSimpleBmpButton* transportButton(skin::Glyph glyph, const QString& hint, QWidget* parent) {
    auto* b = new TSimpleBmpButton(glyph, parent);
    b->setToolTip(hint);
    b->setFixedSize(40, 40);
    return b;
}

}  // namespace

TQuillon::TQuillon(std::string commandLineFile, QWidget* parent, bool listenForHandOffs)
    : QMainWindow(parent), commandLineFile_(std::move(commandLineFile)), iniPath_(settingsIniPath()) {
    setObjectName(instance::kMainWindowClass);
    handle_ = bindObject(this);
    // Files handed over from here on wait in the window's queue; one that arrives inside a start-up box
    // opens once the window is built and the command-line file has been loaded.
    if (listenForHandOffs)
        handOffListener_ = std::make_unique<instance::InstanceListener>(instance::kMainWindowClass, handle_);
    FileCommandScope starting(*this);
    buildControls();
    buildMenus();
    FormCreate();
}

TQuillon::~TQuillon() {
    handOffListener_.reset();
    FormDestroy();
}

void TQuillon::buildControls() {
    setWindowIcon(applicationIcon());
    auto* central = new QWidget(this);
    central->setObjectName("central");
    central->setStyleSheet("#central { background: #2B2F36; }");
    auto* row = new QHBoxLayout(central);
    row->setContentsMargins(10, 10, 10, 10);
    row->setSpacing(10);

    PlayerControls = new QWidget(central);
    auto* left = PlayerControls;
    left->setFixedWidth(300);
    auto* col = new QVBoxLayout(left);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);

    // What is loaded and the button that loads another, side by side; the transport row keeps to playing.
    auto* fileRow = new QHBoxLayout;
    fileRow->setSpacing(8);
    FileStatusDisplay = new TFileStatusBox(left);
    FileStatusDisplay->setMinimumHeight(26);
    fileRow->addWidget(FileStatusDisplay, 1, Qt::AlignVCenter);
    OpenButton = transportButton(skin::Glyph::Open, "Open", left);
    fileRow->addWidget(OpenButton);
    col->addLayout(fileRow);

    // The read-outs label their own digits; centred, they read as one instrument.
    auto* readouts = new QHBoxLayout;
    MidiTime = new TTimeBox(left);
    BarBox = new TBarBox(left);
    MidiTime->setFixedSize(MidiTime->sizeHint());
    BarBox->setFixedSize(BarBox->sizeHint());
    readouts->addStretch();
    readouts->addWidget(MidiTime);
    readouts->addSpacing(14);
    readouts->addWidget(BarBox);
    readouts->addStretch();
    col->addWidget(panel(left, readouts));

    auto* transport = new QVBoxLayout;
    PlaybackProgress = new TCoolSliderH(left);
    PlaybackProgress->setMin(0);
    PlaybackProgress->setMax(99);
    PlaybackProgress->setPosition(0);
    transport->addWidget(PlaybackProgress);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    RewindButton = transportButton(skin::Glyph::Rewind, "Rewind", left);
    PlayButton = transportButton(skin::Glyph::Play, "Play", left);
    PauseButton = transportButton(skin::Glyph::Pause, "Pause", left);
    PauseButton->setPauseButton(true);
    StopButton = transportButton(skin::Glyph::Stop, "Stop", left);
    FForwardButton = transportButton(skin::Glyph::Forward, "Forward", left);
    ResetPlayHeadButton = transportButton(skin::Glyph::ToStart, "Rewind To Repeat", left);
    buttons->addStretch();
    for (QWidget* b : {static_cast<QWidget*>(ResetPlayHeadButton), static_cast<QWidget*>(RewindButton),
                       static_cast<QWidget*>(PlayButton), static_cast<QWidget*>(PauseButton),
                       static_cast<QWidget*>(StopButton), static_cast<QWidget*>(FForwardButton)})
        buttons->addWidget(b);
    buttons->addStretch();
    transport->addLayout(buttons);
    col->addWidget(panel(left, transport));

    auto* controls = new QGridLayout;
    controls->setVerticalSpacing(6);
    auto addSlider = [&](int r, const QString& name, int lo, int hi, int pos) {
        auto* s = new TCoolSliderH(left);
        s->setMin(lo);
        s->setMax(hi);
        s->setPosition(pos);
        controls->addWidget(smallCaption(name, left), r, 0);
        controls->addWidget(s, r, 1);
        return s;
    };
    TempoSlider = addSlider(0, "TEMPO", 60, 240, 120);
    KeySlider = addSlider(1, "KEY", -127, 127, 0);
    KeySlider->setLineSize(2);
    MasterVolumeSlider = addSlider(2, "VOLUME", 50, 150, 100);
    HintLabel = new QLabel("Key: 00:00", left);
    HintLabel->setStyleSheet("color: #E6E8EB;");
    controls->addWidget(HintLabel, 3, 0, 1, 2);
    col->addWidget(panel(left, controls));
    col->addStretch();
    row->addWidget(left);

    LyricPanel = new QWidget(central);
    auto* lyricCol = new QVBoxLayout(LyricPanel);
    lyricCol->setContentsMargins(0, 0, 0, 0);
    lyricCol->setSpacing(0);
    auto* bar = new QWidget(LyricPanel);
    bar->setObjectName("LyricsBar");
    bar->setFixedHeight(22);
    bar->setStyleSheet("#LyricsBar { background: black; }");
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(8, 1, 2, 1);
    barRow->setSpacing(2);
    auto* barTitle = new QLabel("LYRICS", bar);
    barTitle->setStyleSheet("color: #9AA3AD; font-size: 8pt; letter-spacing: 2px;");
    barRow->addWidget(barTitle);
    barRow->addStretch();
    FontButton = new TSimpleBmpButton(skin::Glyph::Font, bar);
    PaintButton = new TSimpleBmpButton(skin::Glyph::Paint, bar);
    FontButton->setToolTip("Lyrics font");
    PaintButton->setToolTip("Lyrics background");
    DemagnifyButton = new TSimpleBmpButton(skin::Glyph::Minus, bar);
    MagnifyButton = new TSimpleBmpButton(skin::Glyph::Plus, bar);
    DemagnifyButton->setToolTip("Smaller lyrics");
    MagnifyButton->setToolTip("Larger lyrics");
    for (TSimpleBmpButton* b : {FontButton, PaintButton, DemagnifyButton, MagnifyButton}) {
        b->setFixedSize(20, 20);
        b->setOwnEnabled(b == PaintButton);
        barRow->addWidget(b);
    }
    buildSizeButtons(barRow);
    lyricCol->addWidget(bar);
    LyricBox1 = new TLyricBox(LyricPanel);
    LyricBox1->setMinimumSize(433, 260);
    lyricCol->addWidget(LyricBox1, 1);
    row->addLayout(buildLyricsColumn(central), 1);
    setCentralWidget(central);
    setMinimumSize(800, 440);
    resize(940, 500);

    connect(PlayButton, &TBmpButton::OnClick, this, &TQuillon::PlayButtonClick);
    connect(PauseButton, &TBmpButton::OnClick, this, &TQuillon::PauseButtonClick);
    connect(StopButton, &TBmpButton::OnClick, this, &TQuillon::StopButtonClick);
    connect(RewindButton, &TBmpButton::OnClick, this, &TQuillon::RewindButtonClick);
    connect(FForwardButton, &TBmpButton::OnClick, this, &TQuillon::FForwardButtonClick);
    connect(ResetPlayHeadButton, &TBmpButton::OnClick, this, &TQuillon::ResetPlayHeadButtonClick);
    connect(OpenButton, &TBmpButton::OnClick, this, [this] {
        if (OpenButton->ownEnabled()) Open1Click();
    });
    connect(MagnifyButton, &TBmpButton::OnClick, this, &TQuillon::MagnifyButtonClick);
    connect(DemagnifyButton, &TBmpButton::OnClick, this, &TQuillon::DemagnifyButtonClick);
    connect(FontButton, &TBmpButton::OnClick, this, &TQuillon::FontButtonClick);
    connect(PaintButton, &TBmpButton::OnClick, this, &TQuillon::PaintButtonClick);
    connect(PlaybackProgress, &TCoolSliderH::OnChange, this, &TQuillon::PlaybackProgressChange);
    connect(TempoSlider, &TCoolSliderH::OnScroll, this, [this](int p) {
        HintLabel->setText(QString("Tempo: %1").arg(p));
        if (!st_.SongPath.empty() && p != st_.FileTempo) st_.SongChanged = true;
        st_.Tempo = p;
        applyTempo();
    });
    connect(KeySlider, &TCoolSliderH::OnScroll, this, [this](int p) {
        // The key and the master volume are saved into the song too (as notes and velocities).
        if (!st_.SongPath.empty() && p != 0) st_.SongChanged = true;
        st_.KeyShift = p;
        const int a = std::abs(p);
        HintLabel->setText(QString("Key: %1%2:%3")
                               .arg(p > 0   ? "+"
                                    : p < 0 ? "-"
                                            : " ")
                               .arg(a / 12, 2, 10, QChar('0'))
                               .arg(a % 12, 2, 10, QChar('0')));
        if (st_.Playing) engine().zelSetTransposition(st_.EngineHandle, static_cast<std::int16_t>(p));
    });
    connect(MasterVolumeSlider, &TCoolSliderH::OnScroll, this, [this](int p) {
        HintLabel->setText(QString("Volume: %1").arg(p));
        if (!st_.SongPath.empty() && p != st_.MasterVolume) st_.SongChanged = true;
        st_.MasterVolume = p;
        writePreference("MasterVol", p);
    });

    ZELTimer.setInterval(30);
    DirectMusicMesageTimer.setInterval(100);
    CheckStateTimer.setInterval(800);
    connect(&ZELTimer, &QTimer::timeout, this, &TQuillon::ZELTimerTimer);
    connect(&DirectMusicMesageTimer, &QTimer::timeout, this, [this] {
        if (st_.EngineHandle) engine().zelProcessMessage(st_.EngineHandle);
    });
    connect(&CheckStateTimer, &QTimer::timeout, this, &TQuillon::CheckStateTimerTimer);
}

void TQuillon::buildMenus() {
    auto item = [this](QMenu* menu, const QString& text, const QKeySequence& keys, auto handler) {
        QAction* a = menu->addAction(text);
        a->setShortcut(keys);
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    // An item whose window the program does not have yet: shown, so the menus keep their shape, but off.
    auto absent = [](QMenu* menu, const QString& text, const QKeySequence& keys = {}) {
        QAction* a = menu->addAction(text);
        a->setShortcut(keys);
        a->setEnabled(false);
        a->setProperty("absent", true);
        return a;
    };
    File1 = menuBar()->addMenu("&File");
    New1 = item(File1, "&New", QKeySequence("Ctrl+N"), [this] { New1Click(); });
    Open1 = item(File1, "&Open", QKeySequence("Ctrl+O"), [this] { Open1Click(); });
    Save1 = item(File1, "&Save", QKeySequence("Ctrl+S"), [this] { Save1Click(); });
    SaveAs1 = item(File1, "Save &As ..", QKeySequence("Ctrl+Alt+S"), [this] { SaveAs1Click(); });
    File1->addSeparator();
    ExportMenu = File1->addMenu("&Export To");
    SaveAsWaveMenu = absent(ExportMenu, "&Wave ..", QKeySequence(Qt::Key_F2));
    SaveAsMp3Menu = absent(ExportMenu, "Mp3 ..", QKeySequence(Qt::Key_F4));
    BurnCDFileMenu = absent(File1, "&Burn CD ..", QKeySequence(Qt::Key_F5));
    File1->addSeparator();
    Preferences = absent(File1, "&Preferences ..", QKeySequence("Ctrl+Alt+P"));
    File1->addSeparator();
    Exit1 = item(File1, "E&xit", QKeySequence("Ctrl+Q"), [this] { close(); });
    File1->addSeparator();
    for (int i = 0; i < 5; ++i) {
        MRU[i] = File1->addAction(QString());
        MRU[i]->setVisible(false);
        connect(MRU[i], &QAction::triggered, this, [this, i] { MRU0Click(i); });
    }
    PlayMenu = menuBar()->addMenu("&Play");
    PlayMenuItem = item(PlayMenu, "&Play", QKeySequence("Ctrl+P"), [this] { PlayButtonClick(); });
    PauseMenuItem = item(PlayMenu, "Pa&use", QKeySequence("Ctrl+Y"), [this] { PauseButtonClick(); });
    StopMenuItem = item(PlayMenu, "&Stop", QKeySequence(Qt::Key_F7), [this] { StopButtonClick(); });
    RewindMenuItem = item(PlayMenu, "Re&wind", QKeySequence("Ctrl+["), [this] { RewindButtonClick(); });
    ForwardMenuItem = item(PlayMenu, "&Forward", QKeySequence("Ctrl+]"), [this] { FForwardButtonClick(); });
    RewindToRepMenuItem =
        item(PlayMenu, "Rewind To Repeat", QKeySequence("Shift+0"), [this] { ResetPlayHeadButtonClick(); });
    PlayMenu->addSeparator();
    ResetTempoKeyMenuItem = absent(PlayMenu, "Reset Tempo,&Key", QKeySequence("Ctrl+Z"));
    RecordMenu = menuBar()->addMenu("&Record");
    RecordMenuItem = absent(RecordMenu, "&Record", QKeySequence(Qt::Key_F8));
    MonitorMenuItem = absent(RecordMenu, "Turn ON Monitor", QKeySequence(Qt::Key_Insert));
    RecordMenu->addSeparator();
    SavePerfMenuItem = absent(RecordMenu, "S&ave Performance", QKeySequence("Shift+F1"));
    ClearPerfMenuItem = absent(RecordMenu, "&Clear Performance", QKeySequence("Ctrl+Del"));
    View1 = menuBar()->addMenu("&View");
    Playlist1 = absent(View1, "&Playlist ..", QKeySequence(Qt::Key_F6));
    View1->addSeparator();
    NormalSize1 = item(View1, "Normal Size", QKeySequence("Ctrl+F1"), [this] { SmallButtonClick(); });
    Maximize1 = item(View1, "Maximize", QKeySequence("Ctrl+F2"), [this] { MediumButtonClick(); });
    FullScreen1 = item(View1, "Full Screen", QKeySequence("Ctrl+F3"), [this] { LargeButtonClick(); });
    Lyrics1 = menuBar()->addMenu("&Lyrics");
    BackgroundColor1 =
        item(Lyrics1, "&Background Color...", QKeySequence("Ctrl+B"), [this] { PaintButtonClick(); });
    Font1 = item(Lyrics1, "&Font...", QKeySequence("Ctrl+F"), [this] { Font1Click(); });
    InternetMenu = menuBar()->addMenu("&Internet");
    for (std::size_t i = 0; i < kInternetItems.size(); ++i) {
        const InternetItem& entry = kInternetItems[i];
        // The address is read at each click, so a changed setting counts without a restart.
        InternetItems[i] = item(InternetMenu, entry.caption, QKeySequence(),
                                [page = entry.page] { prompts().openWebPage(webPageAddress(page)); });
    }
    Help = menuBar()->addMenu("&Help");
    HelpTopics1 = absent(Help, "Help &Index", QKeySequence(Qt::Key_F1));
    HowToUseHelp1 = absent(Help, "Help &Contents");
    QuickHelpDemo = absent(Help, "&Quick Help Demo");
    AudioConfigurationWizard = absent(Help, "Audio Configuration &Wizard", QKeySequence("Ctrl+Alt+W"));
    Shortcutkeys1 = absent(Help, "&Keybord Shortcuts");
    CheckForUpdates = absent(Help, "Check for &Updates");
    N7 = Help->addSeparator();
    AboutQuillon1 = item(Help, "&About Lyrovia", QKeySequence(), [this] { AboutQuillon1Click(); });
    CheckForUpdates->setVisible(false);
    N7->setVisible(false);
}

void TQuillon::FormCreate() {
    st_ = MainWindowState{};
    TempoSlider->setMin(60);
    TempoSlider->setMax(240);
    TempoSlider->setPosition(120);
    MasterVolumeSlider->setMin(50);
    MasterVolumeSlider->setMax(150);
    MasterVolumeSlider->setPosition(100);
    KeySlider->setMin(-127);
    KeySlider->setMax(127);
    KeySlider->setPosition(0);
    PlaybackProgress->setMin(0);
    PlaybackProgress->setMax(99);
    for (QAction* a :
         {PlayMenuItem, PauseMenuItem, StopMenuItem, RewindMenuItem, ForwardMenuItem, RewindToRepMenuItem,
          SavePerfMenuItem, ClearPerfMenuItem, Save1, SaveAs1, RecordMenuItem})
        a->setEnabled(false);
    for (TBmpButton* b :
         {PlayButton, PauseButton, StopButton, RewindButton, FForwardButton, ResetPlayHeadButton})
        b->setOwnEnabled(false);
    MonitorMenuItem->setText("Turn ON Monitor");

    // Without the registration the engine cannot capture songs: the program ends once it is built.
    if (!RegisterCaptureEffect(kCaption)) terminateProgram();
    CheckForUpdates->setVisible(false);
    N7->setVisible(false);
    st_.LastOpenedPath = programFolder() + "KAR/";
    showSplash();
    st_.ShownInstrument.fill(255);
    st_.SavedInstrument.fill(255);
    for (int j = 0; j < kChannelTables; ++j)
        st_.EngineVolumes[j] = 60;
    setWindowTitle("Lyrovia");
    initLayouts();

    // The lyrics look is set up even when the engine fails below: close writes the font back, and it
    // must write the saved one, not a default.
    LyricBox1->setBackgroundColour(QColor(235, 235, 235));
    QFont lyricFont = LyricBox1->font();
    lyricFont.setPointSize(16);
    LyricBox1->setFont(lyricFont);
    ReadFontSettings();
    // Also before the engine: close writes these back, and a run without an engine must write the
    // user's values, not defaults.
    readCreationSettings();

    // The engine opens its output device when it is initialised, so the devices come first.
    applySavedDevicePreferences();
    setUpMixer();

    // Runs for the whole life of the window, engine or not: it keeps Play in step with the song's file.
    CheckStateTimer.start();
    st_.EngineHandle = engine().zelInit ? engine().zelInit(handle_) : nullptr;
    if (!st_.EngineHandle) {
        prompts().message(handle_, "Failed to initialize midi devices", "", MB_ICONERROR);
        return;
    }
    engine().zelSetTimingDisplayMode(st_.EngineHandle, 0);
    TempoSlider->setPosition(st_.Tempo);
    bool valid = false;
    st_.MasterVolume = readPreference("MasterVol", 100, &valid);
    if (!valid) writePreference("MasterVol", 100);
    MasterVolumeSlider->setPosition(st_.MasterVolume);

    endSplash();
    RefreshRecentFiles("", true);
    QPalette tips = QToolTip::palette();
    tips.setColor(QPalette::ToolTipBase, QColor(255, 255, 223));
    tips.setColor(QPalette::ToolTipText, Qt::black);
    QToolTip::setPalette(tips);
    for (QAction* a : {Save1, SaveAsWaveMenu, SaveAsMp3Menu, SaveAs1})
        a->setEnabled(false);
    // The burn command stays off while the burn window is not part of the program.
    if (!BurnCDFileMenu->property("absent").toBool()) BurnCDFileMenu->setEnabled(true);
    TempoSlider->setEnabled(false);
    KeySlider->setEnabled(false);
    MasterVolumeSlider->setEnabled(false);
    LyricPanel->show();
}

void TQuillon::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    FormShow();
}

void TQuillon::FormShow() {
    if (st_.EngineHandle) {
        const int level = readPreference("DMGlobalVol", 0);
        engine().zelSetGlobalVolume(st_.EngineHandle, 396 - 52 * level);
    }
    if (!st_.CommandLineHandled) {
        st_.CommandLineHandled = true;
        if (!commandLineFile_.empty()) {
            LyricBox1->ResetPosition();
            LoadSong(commandLineFile_);
        }
    }
    readShowSettings();
    selectMicrophone();
}

void TQuillon::closeEvent(QCloseEvent* e) {
    st_.Closing = true;
    // Nothing here may keep the window from closing once the user has agreed to quit.
    try {
        if (st_.Recording || st_.Playing) {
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
        DirectMusicMesageTimer.stop();
        ZELTimer.stop();
        PlaybackProgress->setEnabled(false);
        freeLyrics();
        if (!st_.SplitCopyPath.empty()) fs::removeFile(st_.SplitCopyPath);
        for (std::string* path : {&st_.RecordingTempPath, &st_.RecordedVoicePath}) {
            if (!path->empty()) fs::removeFile(*path);
            path->clear();
        }
        WriteFontSettings();
        writeCloseSettings();
    } catch (...) {
        messages::trace("closing: a step failed");
    }
    e->accept();
}

void TQuillon::FormDestroy() {
    ZELTimer.stop();
    DirectMusicMesageTimer.stop();
    CheckStateTimer.stop();
    if (st_.EngineHandle && engine().zelCloseDown) engine().zelCloseDown(st_.EngineHandle);
    st_.EngineHandle = nullptr;
    restoreMixer();
    UnregisterCaptureEffect(kCaption);
    freeLyrics();
    DeleteTempFiles();
    UnloadEngineLibrary();
}

bool TQuillon::event(QEvent* e) {
    if (e->type() == PlatformMessageEvent::eventType()) {
        handleMessage(static_cast<PlatformMessageEvent*>(e)->message());
        return true;
    }
    return QMainWindow::event(e);
}

}  // namespace lyrovia::gui
