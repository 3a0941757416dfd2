/*
 * Builds the preferences window and carries its choices between the widgets and the settings. The
 * constructor makes the tabs, applies the saved devices and fills both device lists; showEvent
 * then loads the other widgets from the host's state and remembers what is on show. The folder
 * buttons only edit a text box. OkBtnClick reads the widgets back, compares some of them with the
 * remembered values, stores the settings, then applies and saves the devices. The processing mode
 * is chosen through the host, and only its display is refreshed here.
 */
#include "app/dialogs/preference.h"

#include "app/dialogs/dialog_buttons.h"
#include "app/dialogs/midi_device_form.h"
#include "app/help/help_service.h"
#include "app/preferences/temp_folder.h"
#include "app/services/prompt_service.h"
#include "app/services/saved_devices.h"
#include "app/services/string_errors.h"
#include "app/session/main_window_state.h"
#include "song/lyric_encoding.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace lyrovia::gui {
namespace {

constexpr int kNoInputDeviceText = 7001;
constexpr int kNoOutputDeviceText = 7002;
constexpr const char* kDevicesText =
    "Some computers have more than one sound devices installed in system that can do recording or playback. "
    "Please select the recording or playback device from the below list.";

// Gives the tab its own layout, with one titled box at the top and a stretch that takes the spare
// height below it. The box comes back without a layout, so the caller must add one. The tab must
// not have a layout yet, which is why buildMiscTab, with two boxes, does its own arranging.
QGroupBox* group(const QString& title, QWidget* tab) {
    auto* col = new QVBoxLayout(tab);
    auto* box = new QGroupBox(title, tab);
    col->addWidget(box);
    col->addStretch();
    return box;
}

// Not editable, so the current text is that of a listed row and the current index identifies the
// choice.
QComboBox* dropDownList(QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setEditable(false);
    return box;
}

}  // namespace

TPreference::TPreference(PreferenceHost& host, QWidget* owner) : QDialog(owner), host_(host) {
    setWindowTitle("Preferences");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    auto* col = new QVBoxLayout(this);
    // The layout holds the window at its size hint, so the window follows its contents and the
    // user cannot resize it.
    col->setSizeConstraint(QLayout::SetFixedSize);
    PreferencesTabs = new QTabWidget(this);
    col->addWidget(PreferencesTabs);
    col->addSpacing(10);
    // Must run before the connects below, which use the OkBtn and CancelBtn pointers it is given
    // to fill.
    col->addLayout(buttonRow(*this, OkBtn, CancelBtn, HelpBtn, "&OK", "&Cancel", "&Help!",
                             [this] { help::showIndex(this); }));
    buildDevicesTab();
    buildProcessingTab();
    buildSynchronizationTab();
    buildTempFilesTab();
    buildMiscTab();
    connect(OkBtn, &QPushButton::clicked, this, &TPreference::OkBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TPreference::CancelBtnClick);

    // Making the window applies the saved devices; a device that is gone counts as the default one.
    const DeviceChoice choice = applySavedDevicePreferences();
    // Starting values for OkBtnClick: a list with no valid selection leaves the number set here,
    // and that number is then applied and saved again.
    input_ = choice.input;
    output_ = choice.output;
    // The order of this vector is the order of the rows in the list, so row i is inputs_[i];
    // OkBtnClick relies on it. The same holds for outputs_.
    inputs_ = deviceEntries(DeviceDirection::Recording);
    if (inputs_.empty())
        ShowStringMessage(kNoInputDeviceText, {}, messages::MB_ICONERROR, host_.messageOwner());
    outputs_ = deviceEntries(DeviceDirection::Playback);
    if (outputs_.empty())
        ShowStringMessage(kNoOutputDeviceText, {}, messages::MB_ICONERROR, host_.messageOwner());
    // Selects the row that stands for the saved device. The combo boxes already exist because
    // buildDevicesTab ran above, and showEvent later remembers the text selected here as the
    // device in use.
    fillDeviceList(InputDevicesComboBox, inputs_,
                   entryIndexFor(inputs_, savedDevice(DeviceDirection::Recording)));
    fillDeviceList(OutputDevicesComboBox, outputs_,
                   entryIndexFor(outputs_, savedDevice(DeviceDirection::Playback)));
}

void TPreference::buildDevicesTab() {
    auto* tab = new QWidget;
    auto* box = group("Recording and Playback devices", tab);
    auto* col = new QVBoxLayout(box);
    auto* text = new QLabel(kDevicesText, box);
    text->setWordWrap(true);
    col->addWidget(text);
    // The list is made before its label because setBuddy needs it, but it is added to the layout
    // after the label. The buddy link lets the label's & shortcut move the focus to the list.
    OutputDevicesComboBox = dropDownList(box);
    auto* outputLabel = new QLabel("&Playback Device", box);
    outputLabel->setBuddy(OutputDevicesComboBox);
    col->addWidget(outputLabel);
    col->addWidget(OutputDevicesComboBox);
    InputDevicesComboBox = dropDownList(box);
    auto* inputLabel = new QLabel("&Recording Device", box);
    inputLabel->setBuddy(InputDevicesComboBox);
    col->addWidget(inputLabel);
    col->addWidget(InputDevicesComboBox);
    PreferencesTabs->addTab(tab, "Devices");
}

void TPreference::buildProcessingTab() {
    auto* tab = new QWidget;
    auto* box = group(" Voice Processing Mode ", tab);
    auto* col = new QVBoxLayout(box);
    ModeDisplayBox = new QLineEdit(box);
    // Display only: showMode writes the text, and the mode is changed through the button below.
    ModeDisplayBox->setReadOnly(true);
    col->addWidget(ModeDisplayBox);
    ProcessButton = new QPushButton("Change &Processing Mode...", box);
    col->addWidget(ProcessButton, 0, Qt::AlignLeft);
    connect(ProcessButton, &QPushButton::clicked, this, &TPreference::ProcessButtonClick);
    PreferencesTabs->addTab(tab, "Voice Processing");
}

void TPreference::buildSynchronizationTab() {
    auto* tab = new QWidget;
    auto* box = group("Synchronization", tab);
    auto* col = new QVBoxLayout(box);
    OffsetButton = new QPushButton("Synchronize Vocals...", box);
    col->addWidget(OffsetButton, 0, Qt::AlignLeft);
    connect(OffsetButton, &QPushButton::clicked, this, &TPreference::OffsetButtonClick);
    PreferencesTabs->addTab(tab, "Synchronization");
}

void TPreference::buildTempFilesTab() {
    auto* tab = new QWidget;
    auto* box = group("Temporary files location", tab);
    auto* col = new QVBoxLayout(box);
    TempFileLocEdit = new QLineEdit(box);
    // Read-only, so the path changes only through the two buttons and showEvent, not by typing.
    TempFileLocEdit->setReadOnly(true);
    col->addWidget(TempFileLocEdit);
    auto* row = new QHBoxLayout;
    Button1 = new QPushButton("&Default", box);
    ChangeTempLocButton = new QPushButton("Change Temporary location ...", box);
    row->addWidget(Button1);
    row->addWidget(ChangeTempLocButton);
    row->addStretch();
    col->addLayout(row);
    connect(Button1, &QPushButton::clicked, this, &TPreference::Button1Click);
    connect(ChangeTempLocButton, &QPushButton::clicked, this, &TPreference::ChangeTempLocButtonClick);
    PreferencesTabs->addTab(tab, "Temporary Files");
}

void TPreference::buildMiscTab() {
    auto* tab = new QWidget;
    auto* col = new QVBoxLayout(tab);
    auto* lyrics = new QGroupBox(" Lyrics ", tab);
    auto* row = new QHBoxLayout(lyrics);
    CharacterCheckBox = new QCheckBox("Enable Non-English Character Support", lyrics);
    row->addWidget(CharacterCheckBox);
    auto* encodingLabel = new QLabel("&Encoding:", lyrics);
    EncodingComboBox = dropDownList(lyrics);
    encodingLabel->setBuddy(EncodingComboBox);
    // Each row shows the caption and carries the encoding's name as its item data. showEvent
    // searches by that name and OkBtnClick stores it, so the caption can change without touching
    // the saved setting. Sizes are passed explicitly, so the text need not end in a null
    // character.
    for (const auto& choice : song::lyricEncodingChoices())
        EncodingComboBox->addItem(QString::fromUtf8(choice.caption.data(), int(choice.caption.size())),
                                  QString::fromUtf8(choice.name.data(), int(choice.name.size())));
    EncodingComboBox->setToolTip("How lyrics that are not in UTF-8 are read: found from the song's words, "
                                 "or the encoding chosen here.");
    row->addWidget(encodingLabel);
    row->addWidget(EncodingComboBox);
    col->addWidget(lyrics);
    auto* midi = new QGroupBox(" MIDI Device", tab);
    auto* midiCol = new QVBoxLayout(midi);
    MidiDeviceSelectButton = new QPushButton("MIDI Device Info...", midi);
    midiCol->addWidget(MidiDeviceSelectButton, 0, Qt::AlignLeft);
    col->addWidget(midi);
    col->addStretch();
    connect(MidiDeviceSelectButton, &QPushButton::clicked, this, &TPreference::MidiDeviceSelectButtonClick);
    PreferencesTabs->addTab(tab, "Misc");
}

// Appends the entries in order to a list that must still be empty, or rows and vector indexes
// would no longer match. An index of -1 leaves nothing selected.
void TPreference::fillDeviceList(QComboBox* box, const std::vector<DeviceEntry>& entries, int selected) {
    for (const DeviceEntry& entry : entries)
        box->addItem(QString::fromStdString(entry.name));
    box->setCurrentIndex(selected);
}

// Reads the mode from the host's state each time instead of keeping a copy, so it must be called
// again after anything that may change the mode.
void TPreference::showMode() {
    ModeDisplayBox->setText(host_.preferenceState().SoftwareMode ? "Software Processing"
                                                                 : "Hardware Pass-Through");
}

// Loads the widgets from the current settings. The remembered values are taken here, not in the
// constructor, so that OK and Cancel compare with what the user saw when the window appeared.
void TPreference::showEvent(QShowEvent* event) {
    const MainWindowState& st = host_.preferenceState();
    rememberedNonEnglish_ = st.NonEnglishText;
    // The mode cannot change under a take or a song that plays.
    ProcessButton->setEnabled(!st.Recording && !st.Playing);
    CharacterCheckBox->setChecked(st.NonEnglishText);
    // MatchFixedString compares whole strings without regard to case, so a saved "utf-8" would
    // find a row named "UTF-8".
    int encoding = EncodingComboBox->findData(QString::fromStdString(st.LyricEncoding), Qt::UserRole,
                                              Qt::MatchFixedString);
    if (encoding < 0) {
        // An encoding set outside the window (by name in the settings) is offered as it is.
        EncodingComboBox->addItem(QString::fromStdString(st.LyricEncoding),
                                  QString::fromStdString(st.LyricEncoding));
        // The new row was appended, so it is the last: with 5 rows before, the count is now 6 and
        // the index 5.
        encoding = EncodingComboBox->count() - 1;
    }
    EncodingComboBox->setCurrentIndex(encoding);
    showMode();
    // An empty setting means the system's folder; the box shows the real path in its place.
    const std::string folder = TempFolderSetting();
    TempFileLocEdit->setText(QString::fromStdString(folder.empty() ? SystemTempFolder() : folder));
    // Taken after the widgets are filled, since these texts are what OkBtnClick compares with.
    rememberedInput_ = InputDevicesComboBox->currentText();
    rememberedOutput_ = OutputDevicesComboBox->currentText();
    rememberedFolder_ = TempFileLocEdit->text();
    QDialog::showEvent(event);
}

// Stores every choice. The order matters for the devices: the numbers are read from the lists,
// applied, and only then is the microphone selected on the recording device. It does not close the
// window itself.
void TPreference::OkBtnClick() {
    MainWindowState& st = host_.preferenceState();
    st.NonEnglishText = CharacterCheckBox->isChecked();
    st.LyricEncoding = EncodingComboBox->currentData().toString().toStdString();
    // An unchanged path leaves the stored setting alone. If the box showed the system's folder and
    // the user picks D:/tmp, that path is stored; pressing Default later and then OK stores an
    // empty string.
    if (TempFileLocEdit->text() != rememberedFolder_) {
        // The system's folder is kept as no choice, so it follows the system.
        const std::string folder = TempFileLocEdit->text().toStdString();
        SetTempFolderSetting(folder == SystemTempFolder() ? std::string() : folder);
    }

    // The index is -1 when nothing is selected, and input_ then keeps its earlier number.
    // Otherwise row 1, for example, gives the saved number of inputs_[1], which need not be 1
    // itself.
    if (const int i = InputDevicesComboBox->currentIndex(); i >= 0 && i < int(inputs_.size()))
        input_ = savedNumberOf(inputs_[std::size_t(i)]);
    if (const int i = OutputDevicesComboBox->currentIndex(); i >= 0 && i < int(outputs_.size()))
        output_ = savedNumberOf(outputs_[std::size_t(i)]);
    // With no recording entries the failure is not reported here, because the constructor has
    // already told the user. A failure does not end the method: the steps below still run.
    if (!applyDevices(input_, output_) && !inputs_.empty())
        ask(host_.messageOwner(), "Error : Failed to select input device", messages::MB_ICONERROR);
    host_.selectMicrophone();
    // Compares the names shown, so picking another device and then returning to the first one asks
    // for no restart.
    if (OutputDevicesComboBox->currentText() != rememberedOutput_ ||
        InputDevicesComboBox->currentText() != rememberedInput_)
        ask(host_.messageOwner(), std::string("Please restart ") + kCaption + " to apply settings",
            messages::MB_ICONINFORMATION);
    // Runs whether or not a device changed.
    saveDevices(input_, output_);
}

// Only the flag is put back. The encoding, folder and device choices stay in the widgets until OK,
// so they need no undoing; a mode chosen through ProcessButtonClick is left as it is.
void TPreference::CancelBtnClick() { host_.preferenceState().NonEnglishText = rememberedNonEnglish_; }

// Changes the text only; the setting is written by OkBtnClick.
void TPreference::Button1Click() { TempFileLocEdit->setText(QString::fromStdString(SystemTempFolder())); }

void TPreference::ChangeTempLocButtonClick() {
    const std::string folder =
        prompts().chooseFolder(kTempFolderChooserTitle, TempFileLocEdit->text().toStdString());
    // An empty result means no folder was chosen, and the path on show stays.
    if (!folder.empty()) TempFileLocEdit->setText(QString::fromStdString(folder));
}

void TPreference::ProcessButtonClick() {
    // The text is refreshed after the call returns, so it shows the mode the host's state holds by
    // then.
    host_.chooseProcessingMode();
    showMode();
}

void TPreference::OffsetButtonClick() { host_.showOffsetForm(); }

void TPreference::MidiDeviceSelectButtonClick() {
    TMidiOutDeviceSelectForm form(this);
    form.exec();
}

}  // namespace lyrovia::gui
