/*
 * Shows the synthesizer in use and lets the user choose the soundfont it plays. Each entry of the
 * soundfont list carries a path as its item data, an empty one for the default, and
 * chosenSoundfont() reads that data and not the text shown. A file picked with Browse is tested
 * before selectSoundfont() puts it into the list, and the choice is stored only by
 * OkButtonClick().
 */
#include "app/dialogs/midi_device_form.h"

#include "app/dialogs/dialog_buttons.h"
#include "app/dialogs/helps_form.h"
#include "app/services/prompt_service.h"
#include "platform/music/soundfont.h"
#include "platform/music/synth_port.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace lyrovia::gui {
namespace {

// Each filter is a caption and its patterns, parted by a bar. Both letter cases are listed, so
// that .SF2 also matches where case counts.
constexpr const char* kSoundfontFilter = "Soundfonts (*.sf2,*.sf3)|*.sf2;*.SF2;*.sf3;*.SF3|All files (*)|*";

QString fileName(const std::string& path) { return QFileInfo(QString::fromStdString(path)).fileName(); }

}  // namespace

// Only the file's name is shown: /opt/fonts/a.sf2 ends the entry as " - a.sf2".
std::string synthesizerEntry() {
    const std::string soundfont = music::findSoundfont();
    return music::defaultPort().description + " - " +
           (soundfont.empty() ? std::string("no soundfont") : fileName(soundfont).toStdString());
}

// Tests the saved choice only. The default is not looked at, so nothing saved means no message.
std::string unusableSoundfontMessage() {
    const std::string saved = music::savedSoundfont();
    if (saved.empty()) return {};
    const std::string problem = music::soundfontFileProblem(saved);
    if (problem.empty()) return {};
    return "The soundfont chosen for MIDI songs cannot be used. " + problem +
           "\n\nThe default soundfont plays instead; choose another one in Preferences, Misc, MIDI Device "
           "Info.";
}

TMidiOutDeviceSelectForm::TMidiOutDeviceSelectForm(QWidget* owner) : QDialog(owner) {
    setWindowTitle("Midi device");
    auto* col = new QVBoxLayout(this);
    auto* synthBox = new QGroupBox("MIDI Synthesizer in use", this);
    auto* synthCol = new QVBoxLayout(synthBox);
    // Holds a single entry and serves as a display: nothing in this form reads its selection.
    MidiOutDeviceBox = new QComboBox(synthBox);
    MidiOutDeviceBox->addItem(QString::fromStdString(synthesizerEntry()));
    MidiOutDeviceBox->setCurrentIndex(0);
    synthCol->addWidget(MidiOutDeviceBox);
    col->addWidget(synthBox);

    auto* fontBox = new QGroupBox("Soundfont", this);
    auto* fontCol = new QVBoxLayout(fontBox);
    auto* row = new QHBoxLayout;
    SoundfontComboBox = new QComboBox(fontBox);
    SoundfontComboBox->setObjectName("SoundfontComboBox");
    // The first entry stands for the default. Its data is the empty string whatever its text says,
    // so the choice stays "default" even if another file becomes the default later.
    const std::string fallback = music::defaultSoundfont();
    SoundfontComboBox->addItem(
        fallback.empty() ? QString("Default") : QString("Default (%1)").arg(fileName(fallback)), QString());
    for (const std::string& path : music::installedSoundfonts())
        SoundfontComboBox->addItem(QString::fromStdString(path), QString::fromStdString(path));
    row->addWidget(SoundfontComboBox, 1);
    SoundfontFileButton = new QPushButton("&Browse...", fontBox);
    row->addWidget(SoundfontFileButton);
    fontCol->addLayout(row);
    auto* note = new QLabel("The soundfont chosen plays from the next song.", fontBox);
    note->setWordWrap(true);
    fontCol->addWidget(note);
    col->addWidget(fontBox);
    col->addLayout(buttonRow(*this, OkButton, CancelButton, HelpButton, "&OK", "&Cancel", "&Help!",
                             [this] { showHelpText(this, "SelectMIDIDevice.txt", "Set Midi Device Help"); }));

    // A saved path that is not among the installed ones gets an entry of its own, so OK without a
    // change finds the same choice again. With nothing saved, the list stays on its first entry,
    // the default.
    const std::string saved = music::savedSoundfont();
    if (!saved.empty()) selectSoundfont(saved);
    connect(SoundfontFileButton, &QPushButton::clicked, this,
            &TMidiOutDeviceSelectForm::SoundfontFileButtonClick);
    connect(OkButton, &QPushButton::clicked, this, &TMidiOutDeviceSelectForm::OkButtonClick);
    setMinimumWidth(420);
}

std::string TMidiOutDeviceSelectForm::chosenSoundfont() const {
    return SoundfontComboBox->currentData().toString().toStdString();
}

void TMidiOutDeviceSelectForm::selectSoundfont(const std::string& path) {
    const QString p = QString::fromStdString(path);
    int at = SoundfontComboBox->findData(p);
    // findData() gives -1 when no entry carries this path. The new entry goes to the end: after
    // three entries it is the fourth, at index 3.
    if (at < 0) {
        SoundfontComboBox->addItem(p, p);
        at = SoundfontComboBox->count() - 1;
    }
    SoundfontComboBox->setCurrentIndex(at);
}

void TMidiOutDeviceSelectForm::SoundfontFileButtonClick() {
    const std::string current = chosenSoundfont();
    // Browsing starts beside the current choice: /opt/fonts/a.sf2 opens /opt/fonts/. The default
    // has no path here, so the system's soundfont folder is used.
    const std::string folder =
        current.empty() ? std::string("/usr/share/sounds/sf2/")
                        : QFileInfo(QString::fromStdString(current)).absolutePath().toStdString() + "/";
    const std::string path = prompts().openFileName(folder, kSoundfontFilter);
    if (path.empty()) return;
    // The test comes before the list is touched, so a refused file leaves the former choice
    // selected.
    if (const std::string problem = music::soundfontFileProblem(path); !problem.empty()) {
        ask(0, problem + " Please choose a General MIDI soundfont file (.sf2 or .sf3).",
            messages::MB_ICONERROR);
        return;
    }
    selectSoundfont(path);
}

void TMidiOutDeviceSelectForm::OkButtonClick() {
    // An unchanged choice is not written again. Going back to the default saves an empty string.
    if (chosenSoundfont() != music::savedSoundfont() && !music::saveSoundfont(chosenSoundfont()))
        ask(0, "The soundfont choice could not be saved.", messages::MB_ICONERROR);
}

}  // namespace lyrovia::gui
