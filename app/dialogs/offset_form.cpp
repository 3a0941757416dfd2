/*
 * Lets the user shift the voice against the music with two sliders and reports the pair through
 * onOffsets as they move, so a change can be heard before Apply. Each time the window shows,
 * loadSettings() reads the stored pair and keeps it in remembered_; reject() goes back to that
 * pair, while saveSettings() stores the current one and remembers it instead. Code that moves the
 * sliders goes through setSliders(), which reports once for both. setOpenFile() has to come before
 * the window is shown, or the settings read are those of the former file.
 */
#include "app/dialogs/offset_form.h"

#include "app/dialogs/helps_form.h"
#include "app/services/prompt_service.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

namespace lyrovia::gui {

namespace {

constexpr const char* kReadError = "An error occurred while reading synchronization settings.";
constexpr const char* kSaveError = "An error occurred while saving synchronization settings.";

// One slider with its explanation, its three end marks and the two sides' meanings.
QSlider* addSlider(QVBoxLayout* into, int limit, const char* text, const char* rightEnd, const char* before,
                   const char* after) {
    auto* box = new QGroupBox;
    auto* grid = new QGridLayout(box);
    auto* explanation = new QLabel(text);
    explanation->setWordWrap(true);
    grid->addWidget(explanation, 0, 0, 1, 3);
    auto* slider = new QSlider(Qt::Horizontal);
    // A limit of 20 gives 41 positions, -20 to 20 with 0 in the middle. QSlider brings a value
    // from outside the range to the nearer end.
    slider->setRange(-limit, limit);
    slider->setSingleStep(1);
    // A click beside the handle moves by a page step, so it shifts the value by 1, as an arrow key
    // does.
    slider->setPageStep(1);
    slider->setTickPosition(QSlider::TicksBelow);
    slider->setTickInterval(1);
    grid->addWidget(slider, 1, 0, 1, 3);
    grid->addWidget(new QLabel(QString("-%1").arg(limit)), 2, 0, Qt::AlignLeft);
    grid->addWidget(new QLabel("0"), 2, 1, Qt::AlignHCenter);
    grid->addWidget(new QLabel(rightEnd), 2, 2, Qt::AlignRight);
    grid->addWidget(new QLabel(QString(before) + " <<"), 3, 0, Qt::AlignLeft);
    grid->addWidget(new QLabel(QString(">> ") + after), 3, 2, Qt::AlignRight);
    // The box has no parent until now. The layout gives it the window as its parent, which then
    // deletes it.
    into->addWidget(box);
    // The position shows as the slider's hint while it moves.
    QObject::connect(slider, &QSlider::valueChanged, slider,
                     [slider](int v) { slider->setToolTip(QString::number(v)); });
    // The slider starts at 0 without emitting valueChanged, so the first hint is set by hand.
    slider->setToolTip("0");
    return slider;
}

}  // namespace

TOffsetForm::TOffsetForm(std::string iniFile, QWidget* owner) : QDialog(owner), ini_(std::move(iniFile)) {
    setWindowTitle("Synchronize Vocals");
    // These flags ask for a title bar without a close button, which leaves the form's own buttons
    // and Escape.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* layout = new QVBoxLayout(this);
    PlaybackDistanceSlider =
        addSlider(layout, kPlaybackDistanceLimit,
                  "Adjust this slider if your vocals and music are not in sync when you start playback.",
                  "20", "Vocals tend to start before Music", "Vocals tend to start after Music");
    ForwardAndRewindAdjustSlider = addSlider(
        layout, kRewindAdjustLimit,
        "Adjust this slider if forward or rewind or music position slider makes vocals out of sync.", "10 ",
        "Vocals starts lagging behind", "Music starts lagging behind");
    PlaybackDistanceSlider->setObjectName("PlaybackDistanceSlider");
    ForwardAndRewindAdjustSlider->setObjectName("ForwardAndRewindAdjustSlider");

    UseSameForAllCheck = new QCheckBox("Use same settings for all recorded performances.");
    layout->addWidget(UseSameForAllCheck);
    auto* buttons = new QHBoxLayout;
    ResetButton = new QPushButton("&Reset");
    OKButton = new QPushButton("&Apply");
    CancelButton = new QPushButton("Cancel");
    HelpButton = new QPushButton("Help!");
    connect(HelpButton, &QPushButton::clicked, this,
            [this] { showHelpText(this, "OffsetHelp.txt", "Synchronization Vocals help"); });
    for (QPushButton* b : {ResetButton, OKButton, CancelButton, HelpButton})
        buttons->addWidget(b);
    layout->addLayout(buttons);

    connect(PlaybackDistanceSlider, &QSlider::valueChanged, this, [this] { tell(); });
    // tell() reports adjust_ and not this slider's position, so adjust_ has to be set first. The
    // other slider needs no such copy, as vocalOffset() reads it directly.
    connect(ForwardAndRewindAdjustSlider, &QSlider::valueChanged, this, [this](int v) {
        adjust_ = v;
        tell();
    });
    connect(ResetButton, &QPushButton::clicked, this, &TOffsetForm::ResetButtonClick);
    connect(OKButton, &QPushButton::clicked, this, &TOffsetForm::OKButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &TOffsetForm::CancelButtonClick);
    // clicked comes from the user alone. With toggled, the setChecked() in loadSettings() would
    // write the settings while they are being read.
    connect(UseSameForAllCheck, &QCheckBox::clicked, this, &TOffsetForm::UseSameForAllCheckClick);
}

int TOffsetForm::vocalOffset() const { return PlaybackDistanceSlider->value(); }

void TOffsetForm::setSliders(const SyncSliders& s) {
    {
        // Unblocked, each setValue() would report by itself: going from 3 and 2 to 0 and 0, the
        // listener would hear 0 and 2 first, a pair nobody chose.
        const QSignalBlocker a(PlaybackDistanceSlider), b(ForwardAndRewindAdjustSlider);
        PlaybackDistanceSlider->setValue(s.playbackDistance);
        ForwardAndRewindAdjustSlider->setValue(s.rewindAdjust);
        // The blocker also silences the handlers that update the hints and adjust_, so both are
        // set by hand here.
        PlaybackDistanceSlider->setToolTip(QString::number(s.playbackDistance));
        ForwardAndRewindAdjustSlider->setToolTip(QString::number(s.rewindAdjust));
    }
    adjust_ = s.rewindAdjust;
    tell();
}

void TOffsetForm::tell() {
    // Calling an empty std::function throws, and onOffsets is empty until someone sets it.
    if (onOffsets) onOffsets(vocalOffset(), adjust_);
}

bool TOffsetForm::loadSettings() {
    const SyncRead r = readSyncSettings(ini_, openFile_);
    if (r.failed) ask(0, kReadError, messages::MB_ICONERROR);
    UseSameForAllCheck->setChecked(r.useSame);
    setSliders(r.sliders);
    // From here on, this is the pair that reject() goes back to.
    remembered_ = r.sliders;
    return !r.failed;
}

void TOffsetForm::saveSettings() {
    const SyncSliders now{vocalOffset(), ForwardAndRewindAdjustSlider->value()};
    // A failed write is told but does not end the method: the positions still take effect and are
    // remembered.
    if (!writeSyncSettings(ini_, openFile_, UseSameForAllCheck->isChecked(), now))
        ask(0, kSaveError, messages::MB_ICONERROR);
    adjust_ = now.rewindAdjust;
    remembered_ = now;
    tell();
}

// remembered_ is left alone, so Cancel after Reset still brings back the earlier pair. Nothing is
// stored until Apply.
void TOffsetForm::resetSliders() { setSliders({}); }

void TOffsetForm::ResetButtonClick() { resetSliders(); }

void TOffsetForm::OKButtonClick() {
    saveSettings();
    accept();
}

void TOffsetForm::CancelButtonClick() { reject(); }

// Closing the window any way but Apply puts back the positions it had.
void TOffsetForm::reject() {
    // This reports the old pair too, so the listener drops the offsets that were only tried out.
    setSliders(remembered_);
    QDialog::reject();
}

// The shared setting (and with it the shared pair) is stored at once; a performance's own pair waits for
// Apply.
void TOffsetForm::UseSameForAllCheckClick() {
    // The empty path takes the place of openFile_, which is what leaves the performance's own pair
    // for Apply.
    if (!writeSyncSettings(ini_, std::string(), UseSameForAllCheck->isChecked(),
                           {vocalOffset(), ForwardAndRewindAdjustSlider->value()}))
        ask(0, kSaveError, messages::MB_ICONERROR);
}

void TOffsetForm::showEvent(QShowEvent* event) {
    // Read before the base class handles the event, and at every show, so a file set since the
    // last time is picked up.
    loadSettings();
    QDialog::showEvent(event);
}

}  // namespace lyrovia::gui
