/*
 * Collects files into a burn list, previews them and burns them as an audio or data disc. rows_
 * and the items of TrackList are parallel lists in the same order, so a row number from the tree
 * indexes rows_ directly and the two must change together. A row's value is milliseconds in audio
 * mode and bytes in data mode, so a change of mode rebuilds the list from its paths.
 * BurnToCDButtonClick does the checks and questions, then burn runs the library call on
 * burnThread_ while a progress window keeps the GUI thread's events running. The form must not go
 * away before that thread is joined, because the thread writes burnReturned_.
 */
#include "app/dialogs/zel_burn_form.h"

#include "app/burn/burn_list_file.h"
#include "app/burn/burn_progress.h"
#include "app/burn/wave_length.h"
#include "app/dialogs/burn_preview.h"
#include "app/dialogs/burn_progress_dialog.h"
#include "app/dialogs/burn_speed_dialog.h"
#include "app/dialogs/enter_volume_label_form.h"
#include "app/preferences/temp_folder.h"
#include "app/services/burn_library.h"
#include "app/services/busy_notice.h"
#include "app/services/prompt_service.h"
#include "app/services/string_errors.h"
#include "app/services/web_pages.h"
#include "platform/fs/fs.h"
#include "platform/registry/program_keys.h"
#include "platform/registry/registry.h"
#include "vuzu3vav/vuzu3vav.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <optional>
#include <strings.h>
#include <system_error>
#include <utility>

namespace lyrovia::gui {
namespace {

using burnwindow::DiscMode;
using messages::IDYES;
using messages::MB_DEFBUTTON2;
using messages::MB_ICONERROR;
using messages::MB_ICONINFORMATION;
using messages::MB_ICONQUESTION;
using messages::MB_ICONWARNING;
using messages::MB_OK;
using messages::MB_YESNO;

// Registry value holding "1" or "0": OnSelPreviewCheckClick writes it and FormCreate reads it
// back.
constexpr const char* kPreviewOnSel = "PreviewOnSel";
constexpr auto kUser = registry::Root::CurrentUser;

constexpr const char* kAudioFilter = "Wave, MP3  files(*.wav, *.mp3) |*.wav; *.mp3";
// Data mode adds a second caption and pattern pair for any file, since a data disc is not limited
// to tracks.
constexpr const char* kDataFilter = "Wave, MP3  files(*.wav, *.mp3) |*.wav; *.mp3|All files (*.*) |*.*";
constexpr const char* kBurnListFilter = "CD Burn List (*.bl) |*.bl";
// Goes as the argument with the kNoMemory text wherever this window shows it.
constexpr const char* kSupport = "Tolvane Support";

// String-table texts of this window.
constexpr int kNoMemory = 7000, kNoRecorder = 7012, kRecorderNotSet = 7013, kNotEnoughSpace = 7010;
constexpr int kLongName = 7015, kNotAudio = 7016, kDropNonAudio = 7011, kReplaceMultisession = 7014;
constexpr int kWaveUnreadable = 5003, kWaveNotPcm = 5005, kWaveUnsupported = 6000;
constexpr int kLongerThan74 = 223, kWorkDriveFull = 224, kFilesMissing = 228;
constexpr int kNoMp3Codec = 6012, kWavesOnly = 6013;

// The bytes are read as UTF-8, and invalid ones turn into replacement characters. The result is
// therefore for display, while file access uses the original bytes kept in rows_.
QString shown(const std::string& bytes) { return QString::fromUtf8(bytes.data(), qsizetype(bytes.size())); }

// The free-space results of the burn library and the texts they show.
int freeSpaceErrorText(int code) {
    // The text numbers do not run parallel to the codes: -2 gives 7004, but -3 gives 7009 and -7
    // gives 7005, so arithmetic cannot replace the table. 0 means there is no text, and
    // CheckFreeSpace then refuses without a message.
    switch (code) {
    case -1:
        return 7003;
    case -2:
        return 7004;
    case -3:
        return 7009;
    case -4:
        return 7006;
    case -5:
        return 7007;
    case -6:
        return 7008;
    case -7:
        return 7005;
    default:
        return 0;
    }
}

}  // namespace

TZELBurnForm::TZELBurnForm(messages::Handle owner, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      owner_(owner) {
    setObjectName("ZELBurnForm");
    // The order matters: FormCreate and the switchMode it calls write to widgets that buildUi
    // creates.
    buildUi();
    FormCreate();
}

// The join waits for a running burn to return. Without it the thread would go on using this
// object, and destroying a std::thread that is still joinable ends the program.
TZELBurnForm::~TZELBurnForm() {
    preview_->stop();
    joinBurn();
}

void TZELBurnForm::buildUi() {
    MainMenu = new QMenuBar(this);
    QMenu* file = MainMenu->addMenu("&File");
    ClearBurnList1 = file->addAction("&Clear Burn List");
    OpenBurnList1 = file->addAction("&Open Burn List...");
    SaveBurnList1 = file->addAction("&Save Burn List...");
    file->addSeparator();
    Exit1 = file->addAction("E&xit");
    connect(ClearBurnList1, &QAction::triggered, this, &TZELBurnForm::ClearButtonClick);
    connect(OpenBurnList1, &QAction::triggered, this, &TZELBurnForm::OpenButtonClick);
    connect(SaveBurnList1, &QAction::triggered, this, &TZELBurnForm::SaveButtonClick);
    connect(Exit1, &QAction::triggered, this, &TZELBurnForm::CancelButtonClick);

    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(MainMenu);
    Label2 = new QLabel("Burn Performance", this);
    QFont bold = Label2->font();
    bold.setBold(true);
    Label2->setFont(bold);
    layout->addWidget(Label2);
    UserHelpMsgLabel = new QLabel(this);
    layout->addWidget(UserHelpMsgLabel);

    auto* recorderRow = new QHBoxLayout;
    RecorderLabel = new QLabel("Recorder :", this);
    comboDevices = new QComboBox(this);
    comboDevices->setMinimumWidth(300);
    CheckFreeSpaceButton = new QPushButton("Check Free Space", this);
    FreeSpaceInfoPanel = new QLabel("Free Space : ?", this);
    FreeSpaceInfoPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    recorderRow->addWidget(RecorderLabel);
    recorderRow->addWidget(comboDevices, 1);
    recorderRow->addWidget(CheckFreeSpaceButton);
    recorderRow->addWidget(FreeSpaceInfoPanel);
    layout->addLayout(recorderRow);
    connect(comboDevices, &QComboBox::activated, this, &TZELBurnForm::comboDevicesChange);
    connect(CheckFreeSpaceButton, &QPushButton::clicked, this, &TZELBurnForm::CheckFreeSpaceButtonClick);

    auto* middle = new QHBoxLayout;
    auto* listColumn = new QVBoxLayout;
    TrackList = new QTreeWidget(this);
    TrackList->setColumnCount(2);
    TrackList->setRootIsDecorated(false);
    TrackList->setSelectionMode(QAbstractItemView::SingleSelection);
    TrackList->setSelectionBehavior(QAbstractItemView::SelectRows);
    TrackList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The name column takes the spare width, so the time or size column must not stretch as the
    // last section would by default.
    TrackList->header()->setStretchLastSection(false);
    TrackList->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    // This signal also comes when code changes the selection, for instance while the list is
    // rebuilt, which is why onSelection tests switching_.
    connect(TrackList, &QTreeWidget::itemSelectionChanged, this, &TZELBurnForm::onSelection);
    listColumn->addWidget(TrackList, 1);
    TimePanel = new QLabel(this);
    TimePanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    listColumn->addWidget(TimePanel);
    middle->addLayout(listColumn, 1);

    auto* side = new QVBoxLayout;
    auto button = [&](const char* caption, void (TZELBurnForm::*handler)()) {
        auto* b = new QPushButton(caption, this);
        // Push buttons in a QDialog are auto-default, so without this the Enter key would press
        // one of them.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, handler);
        side->addWidget(b);
        return b;
    };
    AddTrackButton = button("&Add File", &TZELBurnForm::AddTrackButtonClick);
    RemoveTrackButton = button("&Remove Track", &TZELBurnForm::RemoveTrackButtonClick);
    ClearButton = button("C&lear List", &TZELBurnForm::ClearButtonClick);
    OpenButton = button("&Open Burn List", &TZELBurnForm::OpenButtonClick);
    SaveButton = button("&Save Burn List", &TZELBurnForm::SaveButtonClick);

    PlaybackGroup = new QGroupBox(this);
    auto* playback = new QVBoxLayout(PlaybackGroup);
    PreviewButton = new QPushButton("&Preview", PlaybackGroup);
    StopButton = new QPushButton("S&top", PlaybackGroup);
    OnSelPreviewCheck = new QCheckBox("Pre&view on Selection", PlaybackGroup);
    for (QPushButton* b : {PreviewButton, StopButton}) {
        b->setAutoDefault(false);
        playback->addWidget(b);
    }
    playback->addWidget(OnSelPreviewCheck);
    connect(PreviewButton, &QPushButton::clicked, this, &TZELBurnForm::PreviewButtonClick);
    connect(StopButton, &QPushButton::clicked, this, &TZELBurnForm::StopButtonClick);
    // clicked, unlike toggled, is not sent by setChecked, so restoring the box in FormCreate
    // neither writes the registry nor starts a preview.
    connect(OnSelPreviewCheck, &QCheckBox::clicked, this, &TZELBurnForm::OnSelPreviewCheckClick);
    side->addWidget(PlaybackGroup);

    auto* options = new QGroupBox("Options", this);
    auto* optionsLayout = new QVBoxLayout(options);
    radioAudioCD = new QRadioButton("Audio CD", options);
    radioDataCD = new QRadioButton("Data CD", options);
    MultisessionCheck = new QCheckBox("Multi-session Mode", options);
    optionsLayout->addWidget(radioAudioCD);
    optionsLayout->addWidget(radioDataCD);
    optionsLayout->addWidget(MultisessionCheck);
    // clicked also comes when the button that is already chosen is pressed again, so both handlers
    // begin by comparing mode_.
    connect(radioAudioCD, &QRadioButton::clicked, this, &TZELBurnForm::radioAudioCDClick);
    connect(radioDataCD, &QRadioButton::clicked, this, &TZELBurnForm::radioDataCDClick);
    connect(MultisessionCheck, &QCheckBox::clicked, this, &TZELBurnForm::MultisessionCheckClick);
    side->addWidget(options);
    side->addStretch();
    middle->addLayout(side);
    layout->addLayout(middle, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    BurnToCDButton = new QPushButton("&Burn CD", this);
    CancelButton = new QPushButton("&Exit", this);
    for (QPushButton* b : {BurnToCDButton, CancelButton}) {
        b->setAutoDefault(false);
        bottom->addWidget(b);
    }
    connect(BurnToCDButton, &QPushButton::clicked, this, &TZELBurnForm::BurnToCDButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &TZELBurnForm::CancelButtonClick);
    layout->addLayout(bottom);
    setFixedSize(640, 474);

    // Playback errors come back through the callback and appear as message boxes of this window.
    // The handlers and the destructor use preview_ without a null test, so it has to exist before
    // the constructor ends.
    preview_ = new BurnPreview([this](const std::string& text) { say(text, MB_OK | MB_ICONERROR); }, this);
}

int TZELBurnForm::say(const std::string& text, unsigned flags) { return ask(owner_, text, flags); }

void TZELBurnForm::FormCreate() {
    setWindowTitle(kCaption);
    // Sets mode_, the column headings and the first total, so the form starts as an empty audio
    // list.
    switchMode(DiscMode::Audio);
    CheckFreeSpaceButton->hide();
    FreeSpaceInfoPanel->hide();
    registry::createKey(kUser, registry::kPreferencesKey);
    // A missing value, or one other than "1", leaves the box unticked.
    OnSelPreviewCheck->setChecked(
        registry::getString(kUser, registry::kPreferencesKey, kPreviewOnSel).value_or("") == "1");
    // Both question windows are made once here and used again for later burns.
    speedWindow_ = std::make_unique<TOKBottomDlg>(this);
    labelWindow_ = std::make_unique<TEnterVolumeLabelForm>(this);
}

void TZELBurnForm::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Once when the program shows it, not again when the desktop restores it from the task bar.
    if (!e->spontaneous()) FormShow();
}

void TZELBurnForm::FormShow() {
    // The box is ticked but disabled in audio mode. The tick takes effect once data mode enables
    // the box, so a data burn is multi-session unless the user unticks it.
    MultisessionCheck->setChecked(true);
    MultisessionCheck->setEnabled(false);
    radioAudioCD->setChecked(true);
    // The exchange below empties firstFile_, so showing the window again does not add the file a
    // second time.
    if (!firstFile_.empty()) {
        // The exported file is measured from its header alone, without the questions of "Add File".
        const std::string path = std::exchange(firstFile_, {});
        const std::int64_t length =
            burnwindow::isMp3File(path)          ? std::int64_t(GetLengthOfMp3File(path.c_str()))
            : burnwindow::isAudioTrackFile(path) ? burnwindow::headerMilliseconds(path)
                                                 : 0;
        // A file with neither kind of track name still gets a row, with a length of 0.
        if (!isListed(path)) appendRow({path, fs::fileNameOf(path), length});
        showTotal(true);
    }
    updateRowButtons();
    UserHelpMsgLabel->setText(
        "(Please select Audio or Data Mode and click on Add File for adding files to the Burn list.)");
    FillRecorderList();
}

// Fills the box and recorders_ in step, so the index chosen in the box is also the index in
// recorders_. A start that fails leaves both empty.
void TZELBurnForm::FillRecorderList() {
    BurnExports& lib = burnLibrary();
    comboDevices->clear();
    recorders_.clear();
    DiscoraEnumHandle handle = nullptr;
    const int started = lib.StartDeviceEnumerationXP(&handle);
    if (started == DISCORA_NO_MEMORY_FOR_LIST)
        ShowStringMessage(kNoMemory, {kSupport}, MB_OK | MB_ICONERROR, owner_);
    else if (started == DISCORA_ACTIVE_RECORDER_UNREADABLE)
        ShowStringMessage(kNoRecorder, {}, MB_OK | MB_ICONERROR, owner_);
    if (started != DISCORA_OK) {
        // A failed start may still have handed out a handle; it began as null, so a non-null one
        // has to be given back here.
        if (handle) lib.EndDeviceEnumerationXP(handle);
        return;
    }
    char vendor[DISCORA_NAME_SIZE], product[DISCORA_NAME_SIZE], path[DISCORA_NAME_SIZE];
    while (lib.GetNextDeviceInfoXP(handle, vendor, product, path) == DISCORA_OK) {
        // The three buffers are overwritten by the next call, so their contents are copied into
        // the row now. The path is kept beside the name because choosing a recorder needs both.
        recorders_.push_back({vendor, product, path});
        comboDevices->addItem(style()->standardIcon(QStyle::SP_DriveCDIcon),
                              shown(std::string(vendor) + " " + product));
    }
    lib.EndDeviceEnumerationXP(handle);
    // setCurrentIndex does not send activated, the signal the box is connected to, so the first
    // recorder has to be made active by a direct call.
    if (!recorders_.empty()) {
        comboDevices->setCurrentIndex(0);
        comboDevicesChange();
    }
}

void TZELBurnForm::comboDevicesChange() {
    const int index = comboDevices->currentIndex();
    // An empty box reports index -1, which happens when no recorder was found; changeEvent can
    // still call this then.
    if (index < 0 || std::size_t(index) >= recorders_.size()) return;
    const TEnumDeviceData& r = recorders_[std::size_t(index)];
    if (burnLibrary().SetActiveDiskRecorderXP(r.product.c_str(), r.path.c_str()) != DISCORA_OK)
        ShowStringMessage(kRecorderNotSet, {}, MB_OK | MB_ICONERROR, owner_);
}

// During a burn the questions and the progress window move the activation back and forth.
// burnInProgress_ keeps those moves from setting the recorder again in the middle of the work.
void TZELBurnForm::changeEvent(QEvent* e) {
    QDialog::changeEvent(e);
    // Coming back to the window chooses its recorder again: another program may have chosen another.
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && !burnInProgress_) comboDevicesChange();
}

// ---- the list ----

std::int64_t TZELBurnForm::total() const {
    // The sum has a meaning only when the rows were added in the current mode: tracks of 60000 and
    // 30000 give 90000 milliseconds, while in data mode the same numbers would be bytes.
    std::int64_t sum = 0;
    for (const TBurnItemInfo& r : rows_)
        sum += r.value;
    return sum;
}

// Compares whole paths without regard to letter case, so C:\A.wav and c:\a.WAV are duplicates,
// while files of the same name in two folders are not.
bool TZELBurnForm::isListed(const std::string& path) const {
    for (const TBurnItemInfo& r : rows_)
        if (::strcasecmp(r.path.c_str(), path.c_str()) == 0) return true;
    return false;
}

// Returns copies, so a caller can empty the list and then load it again from the result.
std::vector<std::string> TZELBurnForm::listedPaths() const {
    std::vector<std::string> paths;
    for (const TBurnItemInfo& r : rows_)
        paths.push_back(r.path);
    return paths;
}

// The text of the second column follows mode_, so the mode must be switched before rows are added.
// The item joins the end of the tree on construction, matching the push_back below, and the tree
// owns it.
void TZELBurnForm::appendRow(TBurnItemInfo row) {
    auto* item = new QTreeWidgetItem(TrackList);
    item->setText(0, shown(row.name));
    item->setText(1,
                  QString::fromStdString(mode_ == DiscMode::Audio ? burnwindow::formatTrackTime(row.value)
                                                                  : burnwindow::formatMegabytes(row.value)));
    item->setToolTip(0, shown(row.path));
    item->setToolTip(1, shown(row.path));
    rows_.push_back(std::move(row));
}

void TZELBurnForm::showTotal(bool afterAdding) {
    TimePanel->setText(QString::fromStdString(burnwindow::totalText(mode_, total(), afterAdding)));
}

// Goes by whether the list has rows, not by the selection, so the handlers for Remove Track and
// Preview check for a selection themselves.
void TZELBurnForm::updateRowButtons() {
    const bool any = !rows_.empty();
    for (QWidget* w : std::initializer_list<QWidget*>{RemoveTrackButton, ClearButton, SaveButton,
                                                      BurnToCDButton, PreviewButton, StopButton})
        w->setEnabled(any);
    ClearBurnList1->setEnabled(any);
    SaveBurnList1->setEnabled(any);
}

// Finds the name a data file gets on the disc. The library is told the disc names already in the
// list and is then asked about the new path; if it supplies a changed name that one is used,
// otherwise the file's own name. An empty result means the names could not be tracked, after a
// message, and addFile then stops.
std::string TZELBurnForm::discNameFor(const std::string& path) {
    BurnExports& lib = burnLibrary();
    // Room for the names already listed plus the new one: with three rows the count is 4.
    if (!lib.StartKeepingTrackOfFiles(std::int32_t(rows_.size() + 1))) {
        ShowStringMessage(kNoMemory, {kSupport}, MB_OK | MB_ICONERROR, owner_);
        return {};
    }
    // After the first failure the && skips the remaining library calls, and one message covers
    // them all.
    bool tracked = true;
    for (const TBurnItemInfo& r : rows_)
        tracked = tracked && lib.AddToBeBurned(r.name.c_str());
    char name[DISCORA_NAME_SIZE] = {};
    std::string result;
    if (!tracked)
        ShowStringMessage(kNoMemory, {kSupport}, MB_OK | MB_ICONERROR, owner_);
    else
        result =
            lib.CheckAndGetModifiedFileName(path.c_str(), name) ? std::string(name) : fs::fileNameOf(path);
    // Pairs with the successful start above and has to run when adding a name failed as well; a
    // failed start returned earlier without it.
    lib.StopKeepingTrackOfFiles();
    return result;
}

// Gives the length in milliseconds. MP3 files are measured by the codec library without any
// message here; waves go through measureWave, whose verdict picks the text shown.
std::int64_t TZELBurnForm::trackLength(const std::string& path) {
    if (burnwindow::isMp3File(path)) return std::int64_t(GetLengthOfMp3File(path.c_str()));
    const burnwindow::WaveLength w = burnwindow::measureWave(path);
    switch (w.check) {
    case burnwindow::WaveCheck::Ok:
        return w.milliseconds;
    case burnwindow::WaveCheck::Missing:
        say(path + " does not exist!", MB_OK | MB_ICONERROR);
        break;
    case burnwindow::WaveCheck::NotAWave:
        say("An Unknown error has occurred while opening Wave file", MB_OK | MB_ICONERROR);
        break;
    case burnwindow::WaveCheck::Unreadable:
        ShowStringError(kWaveUnreadable, {}, owner_);
        break;
    case burnwindow::WaveCheck::NotPcm:
        ShowStringError(kWaveNotPcm, {}, owner_);
        break;
    case burnwindow::WaveCheck::Unsupported:
        ShowStringError(kWaveUnsupported, {}, owner_);
        break;
    }
    // The row is kept with no time; the burn library reports the file by name if it is burnt.
    ShowStringError(kWaveUnreadable, {}, owner_);
    return 0;
}

// The result tells addFiles whether to go on with the next file, not whether this one was added. A
// file that is no track is skipped with a warning and gives true; declining a shortened name gives
// false and ends the batch.
bool TZELBurnForm::addFile(const std::string& path, bool moreFollow) {
    const std::string name = fs::fileNameOf(path);
    if (mode_ == DiscMode::Data) {
        if (burnwindow::nameNeedsShortening(path) &&
            ShowStringMessage(kLongName, {path}, MB_YESNO | MB_ICONQUESTION, owner_) != IDYES)
            return false;
    } else if (!fs::fileExists(path) || !burnwindow::isAudioTrackFile(path)) {
        ShowStringMessage(kNotAudio, {path}, MB_OK | MB_ICONWARNING, owner_);
        return true;
    }
    if (isListed(path)) {
        // With more files waiting the user may carry on past a duplicate; for the last file there
        // is nothing to ask, so it is only reported.
        if (moreFollow)
            return say(name + " already exists in the list!\r\nContinue with the next file ?",
                       MB_YESNO | MB_ICONQUESTION) == IDYES;
        say(name + " already exists in the list!", MB_OK | MB_ICONWARNING);
        return false;
    }
    if (mode_ == DiscMode::Data) {
        const std::string discName = discNameFor(path);
        // discNameFor has already shown its message, so this just ends the batch.
        if (discName.empty()) return false;
        // A file whose size cannot be read is listed with 0 bytes, and so adds nothing to the
        // total that CheckFreeSpace compares.
        appendRow({path, discName, std::int64_t(fs::fileSize(path).value_or(0))});
    } else {
        const std::int64_t length = trackLength(path);
        appendRow({path, name, length});
    }
    showTotal(true);
    return true;
}

void TZELBurnForm::addFiles(const std::vector<std::string>& paths) {
    // The second argument says whether more files follow: for three paths it is true at 0 and 1
    // and false at 2. Files added before a stop stay in the list.
    for (std::size_t i = 0; i < paths.size(); ++i)
        if (!addFile(paths[i], i + 1 < paths.size())) break;
    updateRowButtons();
}

void TZELBurnForm::AddTrackButtonClick() {
    const bool audio = mode_ == DiscMode::Audio;
    const std::vector<std::string> chosen = prompts().openFileNames(
        audio ? "Please add tracks" : "Please add files", "", audio ? kAudioFilter : kDataFilter);
    addFiles(chosen);
}

std::string TZELBurnForm::selectedPath() const {
    const QModelIndexList selected = TrackList->selectionModel()->selectedRows();
    // The range test covers the moment in appendRow when the tree already has an item that rows_
    // does not have yet.
    if (selected.isEmpty() || std::size_t(selected.first().row()) >= rows_.size()) return {};
    return rows_[std::size_t(selected.first().row())].path;
}

void TZELBurnForm::RemoveTrackButtonClick() {
    const QModelIndexList selected = TrackList->selectionModel()->selectedRows();
    if (selected.isEmpty()) return;
    const std::size_t row = std::size_t(selected.first().row());
    if (row >= rows_.size()) return;
    // Only a preview of this very file is stopped; another track plays on. The comparison needs
    // the row, so it comes before the erase.
    if (preview_->current() == rows_[row].path) preview_->stop();
    // takeTopLevelItem hands ownership back to the caller, hence the delete.
    delete TrackList->takeTopLevelItem(int(row));
    rows_.erase(rows_.begin() + std::ptrdiff_t(row));
    showTotal(false);
    updateRowButtons();
}

// Empties both lists but leaves the total, the buttons and the preview to the caller, since a
// reload fills the list again straight away.
void TZELBurnForm::clearList() {
    TrackList->clear();
    rows_.clear();
}

void TZELBurnForm::ClearButtonClick() {
    clearList();
    showTotal(false);
    preview_->stop();
    updateRowButtons();
}

// Gives true only when the list was written. Just the paths are stored, so lengths, sizes and disc
// names are worked out again on loading.
bool TZELBurnForm::saveListAs() {
    PromptService::SaveChoice choice = prompts().saveFileName("", "", kBurnListFilter, 1);
    if (choice.fileName.empty()) return false;
    // A name typed as "songs" becomes "songs.bl", while one that already has an extension is kept
    // as typed.
    if (fs::extensionOf(choice.fileName).empty()) choice.fileName += ".bl";
    if (!burnwindow::saveBurnList(choice.fileName, listedPaths())) {
        say(choice.fileName + " cannot be written: the burn list was not saved.", MB_OK | MB_ICONERROR);
        return false;
    }
    say("Burn list saved.", MB_OK | MB_ICONINFORMATION);
    return true;
}

void TZELBurnForm::SaveButtonClick() {
    if (!rows_.empty()) saveListAs();
}

// Sets aside files that are gone, or that are no tracks in audio mode, before addFiles sees them.
// One message at the end then stands in for a warning on every such file.
void TZELBurnForm::loadPaths(const std::vector<std::string>& paths) {
    const std::size_t before = rows_.size();
    bool skipped = false;
    std::vector<std::string> usable;
    for (const std::string& path : paths) {
        if (!fs::fileExists(path) || (mode_ == DiscMode::Audio && !burnwindow::isAudioTrackFile(path))) {
            skipped = true;
            continue;
        }
        usable.push_back(path);
    }
    addFiles(usable);
    if (rows_.size() == before) say("No files are added to the list", MB_OK | MB_ICONINFORMATION);
    if (skipped) say("Some files are invalid or does not exists", MB_OK | MB_ICONINFORMATION);
}

void TZELBurnForm::OpenButtonClick() {
    const std::string file = prompts().openFileName("", kBurnListFilter);
    if (file.empty()) return;
    const std::vector<std::string> paths = burnwindow::readBurnList(file);
    if (paths.empty()) {
        // Not a burn list, or an empty one: the list stays as it is.
        say("No files are added to the list", MB_OK | MB_ICONINFORMATION);
        return;
    }
    // The old list is dropped only now that the chosen file has given at least one path.
    clearList();
    preview_->stop();
    loadPaths(paths);
    // If loadPaths added nothing, the panel would still show the total of the old list.
    showTotal(false);
    updateRowButtons();
}

// ---- modes ----

void TZELBurnForm::switchMode(DiscMode mode) {
    // Changes the unit in which rows are read but converts none of them, so a caller with rows has
    // to reload them. mode_ is set first because showTotal reads it.
    mode_ = mode;
    const bool data = mode == DiscMode::Data;
    TrackList->setHeaderLabels(data ? QStringList{"Files", "Size (MB)"} : QStringList{"Tracks", "Time"});
    MultisessionCheck->setEnabled(data);
    CheckFreeSpaceButton->setVisible(data);
    FreeSpaceInfoPanel->setVisible(data);
    showTotal(false);
}

void TZELBurnForm::radioDataCDClick() {
    if (mode_ == DiscMode::Data || switching_) return;
    // Messages during the reload let other events in. The flag keeps a second switch from starting
    // inside this one and keeps onSelection from previewing tracks while the list is rebuilt.
    switching_ = true;
    for (QWidget* w :
         std::initializer_list<QWidget*>{TrackList, AddTrackButton, RemoveTrackButton, ClearButton})
        w->setEnabled(false);
    // The paths are copied before clearList, and the mode changes before loadPaths, because
    // addFile and appendRow choose sizes or times by mode_.
    const std::vector<std::string> paths = listedPaths();
    switchMode(DiscMode::Data);
    if (!paths.empty()) {
        ShowBusyNotice("Updating list, Please wait ...", "", this);
        clearList();
        loadPaths(paths);
        HideBusyNotice();
    }
    showTotal(false);
    // The tree and Add File come back whatever happened; Remove Track and Clear List come back
    // through updateRowButtons, if the list has rows.
    TrackList->setEnabled(true);
    AddTrackButton->setEnabled(true);
    updateRowButtons();
    switching_ = false;
}

void TZELBurnForm::radioAudioCDClick() {
    if (mode_ == DiscMode::Audio || switching_) return;
    switching_ = true;
    ShowBusyNotice("Checking list, Please wait ...", "", this);
    // Looks for rows that an audio disc cannot take, because the reload below will leave them out.
    bool foreign = false;
    for (const TBurnItemInfo& r : rows_)
        foreign = foreign || !burnwindow::isAudioTrackFile(r.path);
    HideBusyNotice();
    // Yes offers to save the full list before those rows are lost. The switch to audio goes on
    // with either answer.
    if (foreign && ShowStringMessage(kDropNonAudio, {}, MB_YESNO | MB_ICONQUESTION, owner_) == IDYES)
        saveListAs();
    const std::vector<std::string> paths = listedPaths();
    preview_->stop();
    switchMode(DiscMode::Audio);
    if (!paths.empty()) {
        ShowBusyNotice("Updating list, Please wait ...", "", this);
        clearList();
        loadPaths(paths);
        HideBusyNotice();
    }
    // switchMode showed a total while the rows still held bytes; this one is taken after the
    // reload, from milliseconds.
    showTotal(false);
    updateRowButtons();
    switching_ = false;
}

void TZELBurnForm::MultisessionCheckClick() {
    if (!MultisessionCheck->isChecked())
        ShowStringMessage(kReplaceMultisession, {}, MB_OK | MB_ICONINFORMATION, owner_);
}

// ---- previews ----

void TZELBurnForm::PreviewButtonClick() {
    // Stopping comes first, so pressing Preview with nothing selected simply ends the current one.
    preview_->stop();
    const std::string path = selectedPath();
    if (!path.empty()) preview_->play(path);
}

void TZELBurnForm::StopButtonClick() { preview_->stop(); }

void TZELBurnForm::onSelection() {
    // Without the tick, a selection changes neither the playback nor the buttons.
    if (!OnSelPreviewCheck->isChecked() || switching_) return;
    const std::string path = selectedPath();
    if (path.empty()) return;
    const bool track = burnwindow::isAudioTrackFile(path);
    PreviewButton->setEnabled(track);
    StopButton->setEnabled(track);
    if (track) PreviewButtonClick();
}

void TZELBurnForm::OnSelPreviewCheckClick() {
    registry::setString(kUser, registry::kPreferencesKey, kPreviewOnSel,
                        OnSelPreviewCheck->isChecked() ? "1" : "0");
    // Ticking the box with a row already selected starts its preview at once, since no selection
    // signal would follow.
    if (OnSelPreviewCheck->isChecked() && !selectedPath().empty()) PreviewButtonClick();
}

void TZELBurnForm::keyPressEvent(QKeyEvent* e) {
    // Escape stops a preview; the window itself closes through Exit.
    if (e->key() == Qt::Key_Escape) {
        StopButtonClick();
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

// Leaves through closeEvent, as the title bar's button does, so the preview is stopped on either
// way out.
void TZELBurnForm::CancelButtonClick() { close(); }

void TZELBurnForm::closeEvent(QCloseEvent* e) {
    preview_->stop();
    QDialog::closeEvent(e);
}

// ---- burning ----

void TZELBurnForm::CheckFreeSpaceButtonClick() { CheckFreeSpace(); }

// True lets the burn go on. Audio discs pass without asking the library, since BurnToCDButtonClick
// judges them by playing time.
bool TZELBurnForm::CheckFreeSpace() {
    if (mode_ != DiscMode::Data) return true;
    std::int64_t freeSpace = -1;
    std::int32_t blank = -1, present = -1;
    const int code = burnLibrary().GetCDInfo(&freeSpace, &blank, &present);
    if (code != DISCORA_OK) {
        if (const int text = freeSpaceErrorText(code)) ShowStringError(text, {}, owner_);
        return false;
    }
    // -1 is the starting value, so a call that reports success without filling in the size is
    // refused as well.
    if (freeSpace == 0 || freeSpace == -1) return false;
    FreeSpaceInfoPanel->setText(
        QString::fromStdString("Free Space: " + burnwindow::formatMegabytes(freeSpace) + " MB"));
    // The list must be strictly smaller than the free space: 700 bytes to burn with 700 bytes free
    // is refused.
    if (total() < freeSpace) return true;
    ShowStringMessage(kNotEnoughSpace, {}, MB_OK | MB_ICONINFORMATION, owner_);
    return false;
}

void TZELBurnForm::BurnToCDButtonClick() {
    // The questions below let other events in, so another request to burn can arrive while this
    // one is still being prepared.
    if (burnInProgress_) return;
    if (rows_.empty()) {
        say("Please add at least one file to the list", MB_OK | MB_ICONERROR);
        return;
    }
    preview_->stop();
    if (!CheckFreeSpace()) return;
    burnInProgress_ = true;
    // Clears the flag on every way out from here on, including the many early returns, so the next
    // burn is not blocked.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{burnInProgress_};

    const bool audio = mode_ == DiscMode::Audio;
    if (audio) {
        const std::int64_t length = total();
        if (burnwindow::asksAboutLength(length) &&
            ShowStringMessage(kLongerThan74, {burnwindow::formatTrackTime(length)},
                              MB_YESNO | MB_ICONQUESTION, owner_) != IDYES)
            return;
        // If the free space cannot be found out, room is empty and the question is skipped. The
        // need is given in KiB and the room in bytes, hence the factor: 600 KiB becomes 614400
        // bytes.
        const std::optional<std::uint64_t> room = fs::freeSpace(GetTempFolder());
        if (room && *room < burnwindow::workSpaceKiB(length) * 1024 &&
            ShowStringMessage(kWorkDriveFull, {}, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, owner_) !=
                IDYES)
            return;
    }
    const std::string speedChoice = speedWindow_->chooseSpeed();
    // An empty choice means no speed was picked, which ends the burn before anything has started.
    if (speedChoice.empty()) return;
    const int speed = burnwindow::speedCode(speedChoice);

    bool wavesOnly = false;
    if (audio) {
        bool mp3s = false, waves = false;
        // The conditional picks which flag to set, so one pass shows whether the list holds MP3s,
        // waves or both.
        for (const TBurnItemInfo& r : rows_)
            (burnwindow::isMp3File(r.path) ? mp3s : waves) = true;
        // Without the codec there are three ways on: open the component's web page and stop, go on
        // with the waves alone if there are any, or give up. wavesOnly makes the filter below drop
        // the MP3 rows.
        if (mp3s && IsMP3CodecFound() == 0) {
            if (ShowStringMessage(kNoMp3Codec, {}, MB_YESNO | MB_ICONQUESTION, owner_) == IDYES) {
                prompts().openWebPage(webPageAddress(kMp3BurningComponentPage));
                return;
            }
            if (!waves || ShowStringMessage(kWavesOnly, {}, MB_YESNO | MB_ICONQUESTION, owner_) != IDYES)
                return;
            wavesOnly = true;
        }
    }

    // listedPointers points into these strings, so listed must stay alive and unchanged until the
    // library call is over.
    const std::vector<std::string> listed = listedPaths();
    std::vector<const char*> listedPointers;
    for (const std::string& p : listed)
        listedPointers.push_back(p.c_str());
    // The library is asked about the whole list; missing files and MP3s that cannot be used are
    // taken out afterwards.
    const int possible = burnLibrary().IsCDBurningXPPossible(std::int32_t(listedPointers.size()),
                                                             listedPointers.data(), speed);
    if (possible != DISCORA_OK) {
        ShowStringError(burnwindow::resultStringId(possible), {}, owner_);
        return;
    }

    // The files that are there and that this disc takes. MP3 tracks go to the burn library as they are:
    // it decodes them on its burn thread, where the progress window shows it and Abort stops it.
    std::vector<std::string> files;
    for (const std::string& path : listed) {
        if (!fs::fileExists(path)) continue;
        if (audio && (!burnwindow::isAudioTrackFile(path) || (wavesOnly && burnwindow::isMp3File(path))))
            continue;
        files.push_back(path);
    }
    // Asks whenever the burn would hold fewer files than the list. With five rows, two of them
    // MP3s dropped by wavesOnly, 3 is less than 5 and the question appears.
    if ((files.size() < rows_.size() || files.empty()) &&
        ShowStringMessage(kFilesMissing, {}, MB_YESNO | MB_ICONQUESTION, owner_) != IDYES)
        return;
    // Even after a yes there is nothing to burn if no file was left.
    if (files.empty()) return;
    burn(files, speed);
}

void TZELBurnForm::burn(const std::vector<std::string>& files, int speed) {
    const bool data = mode_ == DiscMode::Data;
    // The box can stay ticked while disabled in audio mode, so the mode is tested too and an audio
    // burn is never multi-session.
    const bool multisession = data && MultisessionCheck->isChecked();
    const std::string label =
        data ? labelWindow_->askVolumeLabel() : std::string(burnwindow::kDefaultVolumeLabel);
    // Assigning to a std::thread that is still joinable ends the program, so an earlier thread is
    // joined first.
    joinBurn();
    // Has to be reset before the thread starts; later it could wipe out the true set by a burn
    // that returns at once.
    burnReturned_ = false;
    try {
        // The thread captures its own copies of the files and the label, and the pointers made
        // inside it refer to those copies, so they last until the library call returns.
        burnThread_ = std::thread([this, files, speed, data, multisession, label] {
            std::vector<const char*> paths;
            for (const std::string& p : files)
                paths.push_back(p.c_str());
            burnLibrary().StartCDBurningXP(std::int32_t(paths.size()), paths.data(), speed, data,
                                           multisession, label.c_str(), data);
            // Set last, after the library has returned; the progress window holds a reference to
            // this flag.
            burnReturned_ = true;
        });
    } catch (const std::system_error&) {
        // std::thread throws when the system cannot start one. burnThread_ is then still empty, so
        // there is nothing to join.
        say("Thread Fail", MB_OK);
        return;
    }
    TBurnProgressDialog progress(data, burnReturned_, owner_, this);
    // exec runs its own event loop, so the GUI thread keeps handling events while the burn thread
    // works.
    progress.exec();
    // The library removes a stopped burn's image on its own thread: the window is back once it has.
    joinBurn();
}

void TZELBurnForm::joinBurn() {
    // Can be called at any time: a thread that was never started or has already been joined is not
    // joinable. Otherwise this blocks the caller until the library call has returned.
    if (burnThread_.joinable()) burnThread_.join();
}

}  // namespace lyrovia::gui
