/*
 * Lets the user choose between software processing and hardware pass-through, and find a buffer
 * size by ear. TProcessForm holds the choice of mode and opens TConfigSoftwareForm, which turns a
 * slider position into a buffer size and starts and stops a monitor test with it. An accepted size
 * goes back to TProcessForm, which starts the next configuration from it. Both forms use the
 * caller's MonitorTest by reference, so it must outlive them.
 */
#include "app/dialogs/processing_mode.h"

#include "app/dialogs/dialog_buttons.h"
#include "app/help/help_contexts.h"
#include "app/help/help_service.h"
#include "app/services/prompt_service.h"
#include "platform/messages/message_box.h"

#include <QBoxLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

namespace lyrovia::gui {

namespace {

QLabel* text(const QString& words, QWidget* parent) {
    auto* label = new QLabel(words, parent);
    label->setWordWrap(true);
    return label;
}

constexpr const char* kSoftwareText =
    "Software processing enables echo effects with vocal. Not all computers are fast  enough to process the "
    "audio without introducing delays or distortion into your  vocals. Press the button below to configure "
    "and test your system.";
constexpr const char* kPassThroughText = "Hardware pass-through eliminates delays and distortion caused by "
                                         "softwareprocessing on slower systems. It "
                                         "will not bepossible to add an echo to your vocals using this mode.";
constexpr const char* kNoPassThroughText = "Your computers soundcard does not support this mode";

}  // namespace

// Rounds down to a multiple of 4 and returns at least 16. Position 37 gives 37 - 1 = 36; position
// 15 gives 12, which is raised to 16. The slider may rest on any position, so code that needs the
// size must go through this function, not the raw value.
int bufferSizeOfSlider(int position) {
    const int rounded = position - position % 4;
    return rounded < 16 ? 16 : rounded;
}

TConfigSoftwareForm::TConfigSoftwareForm(int bufferSize, MonitorTest& test, QWidget* owner)
    : QDialog(owner), test_(test) {
    setWindowTitle("Configure Software Processing");
    auto* col = new QVBoxLayout(this);
    col->addWidget(
        text("Press the test button below and sing or speak into your microphone. Then press Stop "
             "and adjust the slider as needed use the lowest possible delay that does not introduce "
             "distortion.",
             this));
    ZELSlider = new QSlider(Qt::Horizontal, this);
    ZELSlider->setObjectName("ZELSlider");
    // The range is set before the value: a new slider runs from 0 to 99 and would cut a larger
    // buffer size down to 99. A size outside the new range is still clamped to it.
    ZELSlider->setRange(0, kBufferSliderMax);
    ZELSlider->setTickInterval(kBufferSliderTicks);
    ZELSlider->setTickPosition(QSlider::TicksBelow);
    ZELSlider->setValue(bufferSize);
    col->addWidget(ZELSlider);
    auto* size = new QLabel(this);
    // Shows the rounded size, not the position, so the label agrees with what the test and the
    // caller get.
    auto showSize = [size](int position) {
        size->setText(QString("%1 bytes").arg(bufferSizeOfSlider(position)));
    };
    // The slider got its value before the connection below existed, so the first text has to be
    // set by hand.
    showSize(ZELSlider->value());
    connect(ZELSlider, &QSlider::valueChanged, this, showSize);
    col->addWidget(size);
    col->addWidget(text("Please make sure that your speakers are on for this test.", this));
    TestStopButton = new QPushButton("Test Now!", this);
    TestStopButton->setObjectName("TestStopButton");
    connect(TestStopButton, &QPushButton::clicked, this, &TConfigSoftwareForm::TestStopButtonClick);
    col->addWidget(TestStopButton, 0, Qt::AlignLeft);
    col->addLayout(buttonRow(*this, OkButton, CancelButton, HelpButton, "OK", "Cancel", "Help!",
                             [this] { help::showContext(this, help::kSoftwareBufferContext); }));
}

// Covers a form destroyed without passing through done(). The child widgets still exist at this
// point, so stopTest can update them.
TConfigSoftwareForm::~TConfigSoftwareForm() { stopTest(); }

int TConfigSoftwareForm::bufferSize() const { return bufferSizeOfSlider(ZELSlider->value()); }

// One button serves both actions, and testing_ decides which: a click during a test stops it,
// otherwise a click starts one with the rounded size.
void TConfigSoftwareForm::TestStopButtonClick() {
    if (testing_) {
        stopTest();
        return;
    }
    if (!test_.start(bufferSize())) {
        prompts().message({},
                          "Cannot open audio device .Make sure that it is not in use by another application",
                          "Error", messages::MB_ICONERROR);
        // testing_ is still false and no widget has been changed, so the user can simply try
        // again.
        return;
    }
    testing_ = true;
    TestStopButton->setText("Stop and Adjust");
    // The running test keeps the size it was started with, so the slider is locked until the test
    // stops. OK and Cancel are locked too, while the test button stays enabled to end it. The
    // casts give the list a single element type.
    for (QWidget* w : {static_cast<QWidget*>(ZELSlider), static_cast<QWidget*>(OkButton),
                       static_cast<QWidget*>(CancelButton)})
        w->setEnabled(false);
}

// Does nothing when no test runs, so done() and the destructor can both call it and
// MonitorTest::stop() is called once for each successful start. It undoes the changes
// TestStopButtonClick made to the widgets.
void TConfigSoftwareForm::stopTest() {
    if (!testing_) return;
    test_.stop();
    testing_ = false;
    TestStopButton->setText("Test Now!");
    for (QWidget* w : {static_cast<QWidget*>(ZELSlider), static_cast<QWidget*>(OkButton),
                       static_cast<QWidget*>(CancelButton)})
        w->setEnabled(true);
}

// QDialog's accept() and reject() both end in done(), so this one override covers them.
void TConfigSoftwareForm::done(int result) {
    // Closing the window ends a test under way, whichever way it closes.
    stopTest();
    QDialog::done(result);
}

TProcessForm::TProcessForm(bool software, bool passThrough, int bufferSize, MonitorTest& test, QWidget* owner)
    : QDialog(owner), test_(test), software_(software), bufferSize_(bufferSize) {
    setWindowTitle("Choose Processing Mode");
    auto* col = new QVBoxLayout(this);
    col->addWidget(text("Choose how your voice is processed while you record.", this));
    auto* softBox = new QGroupBox(this);
    auto* softCol = new QVBoxLayout(softBox);
    SoftRadioButton = new QRadioButton("Software Processing", softBox);
    softCol->addWidget(SoftRadioButton);
    softCol->addWidget(text(kSoftwareText, softBox));
    ConfigureButton = new QPushButton("Configure and Test...", softBox);
    softCol->addWidget(ConfigureButton, 0, Qt::AlignLeft);
    col->addWidget(softBox);
    auto* hardBox = new QGroupBox(this);
    auto* hardCol = new QVBoxLayout(hardBox);
    HardRadioButton = new QRadioButton("Hardware Pass-Through", hardBox);
    hardCol->addWidget(HardRadioButton);
    // Kept as a member, and its text tells the user either what pass-through does or that the
    // sound card lacks it.
    H1Label = text(passThrough ? kPassThroughText : kNoPassThroughText, hardBox);
    hardCol->addWidget(H1Label);
    col->addWidget(hardBox);
    col->addLayout(buttonRow(*this, OkButton, CancelButton, HelpButton, "&OK", "&Cancel", "&Help!",
                             [this] { help::showContext(this, help::kProcessingModeContext); }));
    // The radio buttons sit in two boxes: they are made exclusive by hand.
    connect(SoftRadioButton, &QRadioButton::toggled, this, [this](bool on) {
        HardRadioButton->setChecked(!on);
        ConfigureButton->setEnabled(on);
    });
    connect(HardRadioButton, &QRadioButton::toggled, this,
            [this](bool on) { SoftRadioButton->setChecked(!on); });
    connect(ConfigureButton, &QPushButton::clicked, this, &TProcessForm::ConfigureButtonClick);
    // The mode is recorded only when OK is clicked, so switching the buttons and cancelling leaves
    // software_ as it was given.
    connect(OkButton, &QPushButton::clicked, this, [this] { software_ = SoftRadioButton->isChecked(); });
    // Without a microphone mute the card cannot carry the monitor.
    HardRadioButton->setEnabled(passThrough);
    // Software is preselected when asked for or when pass-through is missing: software false with
    // passThrough false still gives Software, while false with true gives Hardware.
    SoftRadioButton->setChecked(software || !passThrough);
    // Needed when Software stays off: both buttons start unchecked, so the line above then changes
    // nothing and sends no signal to turn Hardware on.
    HardRadioButton->setChecked(!SoftRadioButton->isChecked());
    // For the same reason the Configure button, enabled when made, would stay enabled in hardware
    // mode without this line.
    ConfigureButton->setEnabled(SoftRadioButton->isChecked());
}

// Each opening makes a new form that starts from the last accepted size. The size is read after
// exec() returns, while the form and its slider still exist; any result other than Accepted keeps
// the old one.
void TProcessForm::ConfigureButtonClick() {
    TConfigSoftwareForm form(bufferSize_, test_, this);
    if (form.exec() == QDialog::Accepted) bufferSize_ = form.bufferSize();
}

}  // namespace lyrovia::gui
