// The main window's widgets and menus: player controls on the left, the lyrics panel with its bar on the
// right and the channel strips' place below it, the menu bar on top.
#include "app/main_window/main_window_ui.h"

#include "app/controls/skin.h"
#include "app/services/app_icon.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>

namespace lyrovia::gui {
namespace {

// The rule is tied to the object name, so the colour stays on that widget and does not spread to
// its children; the widget's objectName must equal name, or the rule matches nothing. The name
// "central" with pure red gives "#central { background: #ff0000; }".
QString background(const char* name, const QColor& colour) {
    return QString("#%1 { background: %2; }").arg(name, colour.name());
}

QLabel* smallCaption(const QString& text, QWidget* parent, int letterSpacing = 1) {
    auto* l = new QLabel(text, parent);
    l->setStyleSheet(QString("color: %1; font-size: 8pt; letter-spacing: %2px;")
                         .arg(skin::colour::secondaryText.name())
                         .arg(letterSpacing));
    return l;
}

// A titled recessed group on the control column.
QWidget* panel(QWidget* parent, QLayout* inner) {
    auto* w = new QWidget(parent);
    w->setObjectName("panel");
    w->setStyleSheet(
        QString("#panel { background: %1; border-radius: 4px; }").arg(skin::colour::recessed.name()));
    // Installing the layout also moves the widgets it holds, those in nested layouts included,
    // under w. That is why callers can create their controls with the column as parent and still
    // have them end up inside the panel. inner must not belong to another widget or layout yet.
    w->setLayout(inner);
    inner->setContentsMargins(10, 8, 10, 8);
    return w;
}

TSimpleBmpButton* button(skin::Glyph glyph, const QString& hint, QWidget* parent, int size) {
    auto* b = new TSimpleBmpButton(glyph, parent);
    b->setToolTip(hint);
    b->setFixedSize(size, size);
    return b;
}

TCoolSliderH* slider(QWidget* parent, const SliderRange& range) {
    auto* s = new TCoolSliderH(parent);
    s->setMin(range.min);
    s->setMax(range.max);
    s->setPosition(range.start);
    return s;
}

// Record and the performance: the take's buttons and sliders, then what can be done with the take.
QWidget* buildRecordPanel(Ui& ui, QWidget* left) {
    // Four rows of two columns: the caption at the left, the control or a row of buttons at the
    // right. The widgets get left as their first parent and move into the new group when panel
    // installs the grid.
    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(4);
    grid->addWidget(smallCaption("Record", left), 0, 0);
    auto* take = new QHBoxLayout;
    take->setSpacing(6);
    ui.RecButton = new TRecBmpButton(left);
    ui.RecButton->setToolTip("Record");
    ui.RecButton->setFixedSize(32, 32);
    ui.MonitorButton = new TMonitorButton(left);
    ui.MonitorButton->setToolTip("Monitor");
    ui.MonitorButton->setFixedSize(32, 32);
    take->addWidget(ui.RecButton);
    take->addSpacing(8);
    take->addWidget(ui.MonitorButton);
    take->addWidget(smallCaption("Monitor", left));
    take->addStretch();
    grid->addLayout(take, 0, 1);
    // Kept in ui, unlike the plain captions around it, because applyControlStates greys it.
    ui.EchoLabel = smallCaption("Echo", left);
    ui.DelayBar = slider(left, kEchoRange);
    ui.DelayBar->setToolTip("50 %");
    grid->addWidget(ui.EchoLabel, 1, 0);
    grid->addWidget(ui.DelayBar, 1, 1);
    ui.Label7 = smallCaption("Volume", left);
    ui.RecVolSlider = slider(left, kRecordVolumeRange);
    grid->addWidget(ui.Label7, 2, 0);
    grid->addWidget(ui.RecVolSlider, 2, 1);
    grid->addWidget(smallCaption("Performance!", left), 3, 0);
    auto* perf = new QHBoxLayout;
    perf->setSpacing(6);
    ui.SavePfcButton = button(skin::Glyph::Save, "Save performance", left, 26);
    ui.ClearButton = button(skin::Glyph::Clear, "Clear performance", left, 26);
    perf->addWidget(ui.SavePfcButton);
    perf->addWidget(smallCaption("Save...", left));
    perf->addSpacing(8);
    perf->addWidget(ui.ClearButton);
    perf->addWidget(smallCaption("Clear", left));
    perf->addStretch();
    grid->addLayout(perf, 3, 1);
    return panel(left, grid);
}

// Builds the left column from top to bottom and fills the matching pointers in ui: the loaded file
// with the Open button, the time and bar read-outs, the transport, the three sliders with the hint
// line, and the record panel. Nothing is connected to a slot here; the widgets are only created,
// sized and placed.
QWidget* buildPlayerControls(Ui& ui, QWidget* parent) {
    auto* left = new QWidget(parent);
    left->setFixedWidth(300);
    auto* col = new QVBoxLayout(left);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);

    // What is loaded and the button that loads another, side by side; the transport row keeps to playing.
    auto* fileRow = new QHBoxLayout;
    fileRow->setSpacing(8);
    ui.FileStatusDisplay = new TFileStatusBox(left);
    ui.FileStatusDisplay->setMinimumHeight(26);
    fileRow->addWidget(ui.FileStatusDisplay, 1, Qt::AlignVCenter);
    ui.OpenButton = button(skin::Glyph::Open, "Open", left, 40);
    fileRow->addWidget(ui.OpenButton);
    col->addLayout(fileRow);

    // The read-outs label their own digits; centred, they read as one instrument.
    auto* readouts = new QHBoxLayout;
    ui.MidiTime = new TTimeBox(left);
    ui.BarBox = new TBarBox(left);
    // Fixed at the size they ask for now; the stretches on both sides take the spare width, so the
    // read-outs stay centred and do not grow.
    ui.MidiTime->setFixedSize(ui.MidiTime->sizeHint());
    ui.BarBox->setFixedSize(ui.BarBox->sizeHint());
    readouts->addStretch();
    readouts->addWidget(ui.MidiTime);
    readouts->addSpacing(14);
    readouts->addWidget(ui.BarBox);
    readouts->addStretch();
    col->addWidget(panel(left, readouts));

    auto* transport = new QVBoxLayout;
    ui.PlaybackProgress = slider(left, kProgressRange);
    transport->addWidget(ui.PlaybackProgress);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    ui.RewindButton = button(skin::Glyph::Rewind, "Rewind", left, 40);
    ui.PlayButton = button(skin::Glyph::Play, "Play", left, 40);
    ui.PauseButton = button(skin::Glyph::Pause, "Pause", left, 40);
    ui.PauseButton->setPauseButton(true);
    ui.StopButton = button(skin::Glyph::Stop, "Stop", left, 40);
    ui.FForwardButton = button(skin::Glyph::Forward, "Forward", left, 40);
    ui.ResetPlayHeadButton = button(skin::Glyph::ToStart, "Rewind To Repeat", left, 40);
    buttons->addStretch();
    // This list sets the order on screen, which differs from the order of creation: Rewind To
    // Repeat comes first. The casts give the list a single element type.
    for (QWidget* b : {static_cast<QWidget*>(ui.ResetPlayHeadButton), static_cast<QWidget*>(ui.RewindButton),
                       static_cast<QWidget*>(ui.PlayButton), static_cast<QWidget*>(ui.PauseButton),
                       static_cast<QWidget*>(ui.StopButton), static_cast<QWidget*>(ui.FForwardButton)})
        buttons->addWidget(b);
    buttons->addStretch();
    transport->addLayout(buttons);
    col->addWidget(panel(left, transport));

    auto* controls = new QGridLayout;
    controls->setVerticalSpacing(6);
    // Puts a caption and a slider in row r and returns the slider, so that the caller can store it
    // in ui. The calls use rows 0 to 2, and the hint label follows in row 3.
    auto addSlider = [&](int r, const QString& name, const SliderRange& range) {
        auto* s = slider(left, range);
        controls->addWidget(smallCaption(name, left), r, 0);
        controls->addWidget(s, r, 1);
        return s;
    };
    ui.TempoSlider = addSlider(0, "TEMPO", kTempoRange);
    ui.KeySlider = addSlider(1, "KEY", kKeyRange);
    ui.KeySlider->setLineSize(2);
    ui.MasterVolumeSlider = addSlider(2, "VOLUME", kMasterVolumeRange);
    ui.HintLabel = new QLabel("Key: 00:00", left);
    ui.HintLabel->setStyleSheet(QString("color: %1;").arg(skin::colour::text.name()));
    controls->addWidget(ui.HintLabel, 3, 0, 1, 2);
    col->addWidget(panel(left, controls));
    col->addWidget(buildRecordPanel(ui, left));
    // Spare height gathers below the last group, so the groups are not pulled apart when the
    // window grows.
    col->addStretch();
    return left;
}

// Stacks the lyrics bar on the lyric box. The bar keeps its height, and the box, with stretch 1,
// takes the rest.
QWidget* buildLyricPanel(Ui& ui, QWidget* parent) {
    auto* lyricPanel = new QWidget(parent);
    auto* lyricCol = new QVBoxLayout(lyricPanel);
    lyricCol->setContentsMargins(0, 0, 0, 0);
    lyricCol->setSpacing(0);
    auto* bar = new QWidget(lyricPanel);
    bar->setObjectName("LyricsBar");
    // 22 pixels are the 20 pixel buttons plus the row's margins of 1 above and 1 below; a larger
    // button needs a higher bar.
    bar->setFixedHeight(22);
    bar->setStyleSheet(background("LyricsBar", skin::colour::lyricsBar));
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(8, 1, 2, 1);
    barRow->setSpacing(2);
    barRow->addWidget(smallCaption("LYRICS", bar, 2));
    barRow->addStretch();
    ui.FontButton = button(skin::Glyph::Font, "Lyrics font", bar, 20);
    ui.PaintButton = button(skin::Glyph::Paint, "Lyrics background", bar, 20);
    ui.DemagnifyButton = button(skin::Glyph::Minus, "Smaller lyrics", bar, 20);
    ui.MagnifyButton = button(skin::Glyph::Plus, "Larger lyrics", bar, 20);
    for (TSimpleBmpButton* b : {ui.FontButton, ui.PaintButton, ui.DemagnifyButton, ui.MagnifyButton})
        barRow->addWidget(b);
    // The layout buttons, apart from the lyrics' own.
    barRow->addSpacing(12);
    ui.SmallButton = button(skin::Glyph::SizeSmall, "Normal Size", bar, 20);
    ui.MediumButton = button(skin::Glyph::SizeMedium, "Maximize", bar, 20);
    ui.LargeButton = button(skin::Glyph::SizeLarge, "Full Screen", bar, 20);
    for (TSimpleBmpButton* b : {ui.SmallButton, ui.MediumButton, ui.LargeButton})
        barRow->addWidget(b);
    lyricCol->addWidget(bar);
    ui.LyricBox1 = new TLyricBox(lyricPanel);
    ui.LyricBox1->setMinimumSize(433, 260);
    lyricCol->addWidget(ui.LyricBox1, 1);
    return lyricPanel;
}

// ui.LyricPanel must be set before this call. The returned layout has no owner until the caller
// adds it to another layout.
QLayout* buildLyricsColumn(Ui& ui, QWidget* parent) {
    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kChromeMargin);
    column->addWidget(ui.LyricPanel, 1);
    // The channel strips go here; until there are any the lyrics take the whole column.
    ui.Panel5 = new QWidget(parent);
    ui.Panel5->setObjectName("Panel5");
    // An empty row is installed now because buildChannelStrips adds the strips to the layout it
    // finds in the panel.
    auto* strips = new QHBoxLayout(ui.Panel5);
    strips->setContentsMargins(0, 0, 0, 0);
    strips->setSpacing(1);
    // A hidden widget takes no room in a Qt layout; whoever fills the panel has to show it.
    ui.Panel5->hide();
    column->addWidget(ui.Panel5);
    return column;
}

void buildMenus(Ui& ui, QMenuBar& bar) {
    // Menu entries appear in the order of these calls. With no keys given, the action gets an
    // empty sequence, which means no shortcut.
    auto item = [](QMenu* menu, const QString& text, const QKeySequence& keys = {}) {
        QAction* a = menu->addAction(text);
        a->setShortcut(keys);
        return a;
    };
    // An item whose window the program does not have yet: shown, so the menus keep their shape, but off.
    auto absent = [&](QMenu* menu, const QString& text, const QKeySequence& keys = {}) {
        QAction* a = item(menu, text, keys);
        a->setEnabled(false);
        // Switching the action off once would not last if a later state update turned it on; setOn
        // for actions checks this property and keeps the item off.
        a->setProperty("absent", true);
        return a;
    };
    ui.File1 = bar.addMenu("&File");
    ui.New1 = item(ui.File1, "&New", QKeySequence("Ctrl+N"));
    ui.Open1 = item(ui.File1, "&Open", QKeySequence("Ctrl+O"));
    ui.Save1 = item(ui.File1, "&Save", QKeySequence("Ctrl+S"));
    ui.SaveAs1 = item(ui.File1, "Save &As ..", QKeySequence("Ctrl+Alt+S"));
    ui.File1->addSeparator();
    ui.ExportMenu = ui.File1->addMenu("&Export To");
    ui.SaveAsWaveMenu = item(ui.ExportMenu, "&Wave ..", QKeySequence(Qt::Key_F2));
    ui.SaveAsMp3Menu = item(ui.ExportMenu, "Mp3 ..", QKeySequence(Qt::Key_F4));
    ui.BurnCDFileMenu = item(ui.File1, "&Burn CD ..", QKeySequence(Qt::Key_F5));
    ui.File1->addSeparator();
    ui.Preferences = item(ui.File1, "&Preferences ..", QKeySequence("Ctrl+Alt+P"));
    ui.File1->addSeparator();
    ui.Exit1 = item(ui.File1, "E&xit", QKeySequence("Ctrl+Q"));
    ui.File1->addSeparator();
    // The loop variable is a reference to the pointer, so each new action is stored in ui.MRU. The
    // actions start without text and hidden, at the end of the File menu, and take no place there
    // until they are made visible.
    for (QAction*& recent : ui.MRU) {
        recent = ui.File1->addAction(QString());
        recent->setVisible(false);
    }
    ui.PlayMenu = bar.addMenu("&Play");
    ui.PlayMenuItem = item(ui.PlayMenu, "&Play", QKeySequence("Ctrl+P"));
    ui.PauseMenuItem = item(ui.PlayMenu, "Pa&use", QKeySequence("Ctrl+Y"));
    ui.StopMenuItem = item(ui.PlayMenu, "&Stop", QKeySequence(Qt::Key_F7));
    ui.RewindMenuItem = item(ui.PlayMenu, "Re&wind", QKeySequence("Ctrl+["));
    ui.ForwardMenuItem = item(ui.PlayMenu, "&Forward", QKeySequence("Ctrl+]"));
    ui.RewindToRepMenuItem = item(ui.PlayMenu, "Rewind To Repeat", QKeySequence("Shift+0"));
    ui.PlayMenu->addSeparator();
    ui.ResetTempoKeyMenuItem = absent(ui.PlayMenu, "Reset Tempo,&Key", QKeySequence("Ctrl+Z"));
    ui.RecordMenu = bar.addMenu("&Record");
    ui.RecordMenuItem = item(ui.RecordMenu, "&Record", QKeySequence(Qt::Key_F8));
    // This is the starting text; applyControlStates replaces it when the session's caption
    // differs.
    ui.MonitorMenuItem = item(ui.RecordMenu, "Turn ON Monitor", QKeySequence(Qt::Key_Insert));
    ui.RecordMenu->addSeparator();
    ui.SavePerfMenuItem = item(ui.RecordMenu, "S&ave Performance", QKeySequence("Shift+F1"));
    ui.ClearPerfMenuItem = item(ui.RecordMenu, "&Clear Performance", QKeySequence("Ctrl+Del"));
    ui.View1 = bar.addMenu("&View");
    ui.Playlist1 = item(ui.View1, "&Playlist ..", QKeySequence(Qt::Key_F6));
    ui.View1->addSeparator();
    ui.NormalSize1 = item(ui.View1, "Normal Size", QKeySequence("Ctrl+F1"));
    ui.Maximize1 = item(ui.View1, "Maximize", QKeySequence("Ctrl+F2"));
    ui.FullScreen1 = item(ui.View1, "Full Screen", QKeySequence("Ctrl+F3"));
    ui.Lyrics1 = bar.addMenu("&Lyrics");
    ui.BackgroundColor1 = item(ui.Lyrics1, "&Background Color...", QKeySequence("Ctrl+B"));
    ui.Font1 = item(ui.Lyrics1, "&Font...", QKeySequence("Ctrl+F"));
    ui.InternetMenu = bar.addMenu("&Internet");
    // Entry i of ui.InternetItems belongs to entry i of kInternetItems, so the array needs at
    // least as many places as the table has captions.
    for (std::size_t i = 0; i < kInternetItems.size(); ++i)
        ui.InternetItems[i] = item(ui.InternetMenu, kInternetItems[i].caption);
    ui.Help = bar.addMenu("&Help");
    ui.HelpTopics1 = item(ui.Help, "Help &Index", QKeySequence(Qt::Key_F1));
    ui.HowToUseHelp1 = item(ui.Help, "Help &Contents");
    ui.QuickHelpDemo = item(ui.Help, "&Quick Help Demo");
    ui.AudioConfigurationWizard = item(ui.Help, "Audio Configuration &Wizard", QKeySequence("Ctrl+Alt+W"));
    ui.Shortcutkeys1 = item(ui.Help, "&Keybord Shortcuts");
    ui.CheckForUpdates = absent(ui.Help, "Check for &Updates");
    ui.N7 = ui.Help->addSeparator();
    ui.AboutQuillon1 = item(ui.Help, "&About Lyrovia");
    // The item and its separator are hidden together, so that "About" follows the shortcuts entry
    // directly; both still exist, so their pointers in ui are valid.
    ui.CheckForUpdates->setVisible(false);
    ui.N7->setVisible(false);
}

}  // namespace

// Creates the widgets first and the menus last, and leaves pointers in ui to objects that the
// window owns through Qt's parent tree. The order matters for the lyrics: ui.LyricPanel has to be
// filled before buildLyricsColumn puts it in the column.
void buildUi(Ui& ui, QMainWindow& window) {
    window.setWindowIcon(applicationIcon());
    auto* central = new QWidget(&window);
    central->setObjectName("central");
    central->setStyleSheet(background("central", skin::colour::window));
    auto* row = new QHBoxLayout(central);
    row->setContentsMargins(kChromeMargin, kChromeMargin, kChromeMargin, kChromeMargin);
    row->setSpacing(10);
    ui.PlayerControls = buildPlayerControls(ui, central);
    row->addWidget(ui.PlayerControls);
    ui.LyricPanel = buildLyricPanel(ui, central);
    // The controls are fixed at 300 pixels wide, so with stretch 1 the extra width goes to the
    // lyrics.
    row->addLayout(buildLyricsColumn(ui, central), 1);
    window.setCentralWidget(central);
    // Of the 800 pixels, 300 for the controls, 10 of spacing and at least 433 for the lyric box
    // make 743, which leaves 57 for the two outer margins. Raising one of these widths may call
    // for a larger minimum here.
    window.setMinimumSize(800, 440);
    window.resize(940, 500);
    buildMenus(ui, *window.menuBar());
}

}  // namespace lyrovia::gui
