/*
 * Builds a stack of pages in one fixed-size dialog and acts as the view of an AudioWizard, which
 * decides what is shown. Control runs in a loop: a click, slider move or timer tick goes to
 * wizard_, and wizard_ answers through the private WizardView overrides, which touch the widgets
 * and the two timers. The constructor must create all widgets before showPage first runs, and must
 * add the pages in the order of the WizardPage values. A run goes from run() to done(), which
 * reports to the wizard either a finish or a cancel.
 */
#include "app/dialogs/audio_config_wizard.h"

#include "app/controls/led_controls.h"
#include "app/controls/web_eq_slider.h"
#include "app/services/qt_message_sink.h"

#include <QBoxLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>

namespace lyrovia::gui {
namespace {

constexpr int kClientWidth = 449, kClientHeight = 327;
// Pixels to the right of the owner's left edge: with the owner at x 200, run() places the window
// at x 330.
constexpr int kOffsetFromOwner = 130;

// The four test steps in page order.
constexpr std::array<WizardPage, 4> kSteps{WizardPage::MasterVolume, WizardPage::MidiVolume,
                                           WizardPage::VoiceRecord, WizardPage::WaveOut};

// Maps a page to its index in kSteps, which is also its index in Sliders and TestButtons:
// VoiceRecord gives 2. Welcome and Complete have no step and give -1, so callers must test the
// result before indexing.
int stepIndex(WizardPage page) {
    for (std::size_t i = 0; i < kSteps.size(); ++i)
        if (kSteps[i] == page) return static_cast<int>(i);
    return -1;
}

// The welcome page has no case of its own and takes its caption from the default branch.
const char* pageCaption(WizardPage page) {
    switch (page) {
    case WizardPage::MasterVolume:
        return "Audio Configuration Wizard - Step 1 of 4";
    case WizardPage::MidiVolume:
        return "Audio Configuration Wizard - Step 2 of 4";
    case WizardPage::VoiceRecord:
        return "Audio Configuration Wizard - Step 3 of 4";
    case WizardPage::WaveOut:
        return "Audio Configuration Wizard - Step 4 of 4";
    case WizardPage::Complete:
        return "Audio Configuration Wizard - Complete";
    default:
        return "Audio Configuration Wizard";
    }
}

// Makes a label that wraps, since the window's fixed width would otherwise cut long sentences off.
// The parent widget owns it. For bold, the label's font is copied, changed and set again, because
// font() gives read-only access.
QLabel* text(const QString& words, QWidget* parent, bool bold = false) {
    auto* label = new QLabel(words, parent);
    label->setWordWrap(true);
    if (bold) {
        QFont f = label->font();
        f.setBold(true);
        label->setFont(f);
    }
    return label;
}

// The wording of one test step: the sentence above the group box, the box's title, and the
// paragraphs beside the slider.
struct StepTexts {
    const char* intro;
    const char* group;
    std::array<const char*, 3> lines;  // null where the step has fewer
};

// Entries must stay in the order of kSteps, because the constructor pairs the two arrays by index.
// A swap would put one step's text beside another step's controls.
constexpr std::array<StepTexts, 4> kStepTexts{{
    {"First, we need to make sure that your system is producing sound and your speakers are working.",
     " Step 1 - Master Volume",
     {"Press the Test button and move the slider until the sound is at a comfortable level. ",
      "If you don't hear anything, your speakers may not be connected or functioning correctly, or there may "
      "be a "
      "problem with your sound card. Please consult with a qualified computer technician.",
      nullptr}},
    {"We will now let you test your computer's MIDI output. If you are having problem in playing MIDI tones "
     "here, "
     "please click the help button.",
     " Step 2 - MIDI Output Configuration ",
     {"Press the Test button, You should be able to hear a series of notes playing through your speakers. "
      "Adjust the "
      "volume slider so that the music plays at a comfortable level.",
      "If you do not hear anything, double-check that your speakers are on and functioning, and then click "
      "the Help "
      "button below.",
      nullptr}},
    {"We will now configure the record level for your microhphone. This will enable us to properly record "
     "your "
     "vocals during performances.",
     " Step 3 - Voice Record Configuration ",
     {"Please speak or sing into the microhpone while watching the display area just to the left. The graph "
      "should "
      "register near the top of the display without reaching maximum. Adjust the slider as necessary so that "
      "the "
      "graph registers in the correct range. ",
      "If you cannot get a satisfactory result, please click the Help button below.", nullptr}},
    {"We will now configure your computer's wave output volume. This will enable us to properly play back "
     "your "
     "vocals with your saved performances.",
     " Step 4 - Wave Output Configuration ",
     {"You should now hear a spoken voice being played through your speakers. Adjust the slider until the "
      "output is "
      "being played at a comfortable volume.",
      "If the slider has no effect and you cannot hear any audio, press the Help button below.", nullptr}},
}};

}  // namespace

// Wires the wizard to this object as its view while the widget pointers are still null, then
// creates the widgets in the body. Child widgets are owned by their Qt parents, so nothing here is
// deleted by hand.
TAudioConfigWelcomeForm::TAudioConfigWelcomeForm(SessionMixer& mixer, SessionWave& wave,
                                                 SessionEngine& engine, WizardHost& host, QWidget* owner)
    : QDialog(owner), wizard_(mixer, wave, engine, host, *this, bindObject(this)) {
    setWindowTitle(pageCaption(WizardPage::Welcome));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(kClientWidth, kClientHeight);
    auto* col = new QVBoxLayout(this);
    Pages = new QStackedWidget(this);
    col->addWidget(Pages, 1);

    // The welcome page must be the first one added: showPage uses the numeric value of WizardPage
    // as the stack index, so this page has to sit at 0.
    auto* welcome = new QWidget(Pages);
    auto* welcomeCol = new QVBoxLayout(welcome);
    welcomeCol->addWidget(text("Welcome to Lyrovia's Audio Configuration Wizard!", welcome, true));
    welcomeCol->addWidget(
        text("This wizard will guide you through the process of setting up your computer for "
             "optimal audio performance with Lyrovia.",
             welcome));
    welcomeCol->addWidget(
        text("Make sure that your computer's speakers are on and turned up to a normal volume "
             "before clicking Next.",
             welcome));
    welcomeCol->addStretch();
    Pages->addWidget(welcome);

    // Adds the four test steps as stack indexes 1 to 4. They share one layout, and the checks on
    // kSteps[i] add what a single step needs.
    for (std::size_t i = 0; i < kSteps.size(); ++i) {
        const StepTexts& t = kStepTexts[i];
        auto* page = new QWidget(Pages);
        auto* pageCol = new QVBoxLayout(page);
        pageCol->setContentsMargins(4, 4, 4, 0);
        pageCol->addWidget(text(t.intro, page));
        auto* group = new QGroupBox(t.group, page);
        auto* groupRow = new QHBoxLayout(group);
        auto* sliderCol = new QVBoxLayout;
        sliderCol->addWidget(new QLabel("Loud", group), 0, Qt::AlignHCenter);
        auto* slider = new TWebEQSliderV(group);
        // Object names count from 1 while the arrays count from 0, so Sliders[2] is named
        // "Slider3". The Test and Help! buttons follow the same scheme.
        slider->setObjectName(QString("Slider%1").arg(i + 1));
        slider->setMin(0);
        // The MIDI slider has its own maximum, and on the next line its own starting position of
        // 50; the other three start at 0. Later positions arrive through showSlider.
        slider->setMax(kSteps[i] == WizardPage::MidiVolume ? kMidiSliderMax : kLevelSliderMax);
        slider->setPosition(kSteps[i] == WizardPage::MidiVolume ? 50 : 0);
        slider->setMinimumHeight(110);
        sliderCol->addWidget(slider, 1, Qt::AlignHCenter);
        sliderCol->addWidget(new QLabel("Quiet", group), 0, Qt::AlignHCenter);
        groupRow->addLayout(sliderCol);
        Sliders[i] = slider;
        // Only the voice step has a level meter. showRecordLevel uses this pointer without a null
        // check, so the meter must be created here even though the other steps never show it.
        if (kSteps[i] == WizardPage::VoiceRecord) {
            LedProgress1 = new TLedProgress(group);
            LedProgress1->setObjectName("LedProgress1");
            LedProgress1->setFixedSize(20, 86);
            groupRow->addWidget(LedProgress1, 0, Qt::AlignVCenter);
        }
        auto* textCol = new QVBoxLayout;
        // Null entries mark unused paragraphs and are skipped; a label made from one would leave
        // an empty row.
        for (const char* line : t.lines)
            if (line) textCol->addWidget(text(line, group));
        if (kSteps[i] == WizardPage::MasterVolume) {
            MasterMutedLabel = text(
                "Your master volume control was muted.  It has been unmuted for this test.", group, true);
            MasterMutedLabel->setObjectName("MasterMutedLabel");
            // Stays hidden until the wizard calls showMasterMutedNotice(true).
            MasterMutedLabel->hide();
            textCol->addWidget(MasterMutedLabel);
        }
        if (kSteps[i] == WizardPage::MidiVolume) {
            QLabel* warning =
                text("If you are still not able to hear anything, please make sure wave output volume "
                     "is at an optimum level.",
                     group, true);
            warning->setStyleSheet("color: #800000;");
            textCol->addWidget(warning);
            MidiProgressLabel = new QLabel(group);
            MidiProgressLabel->setObjectName("MidiProgressLabel");
            textCol->addWidget(MidiProgressLabel);
            // The MIDI device is the program's own synthesizer: nothing to choose here.
            SetMidiDeviceButton = new QPushButton("&Set MIDI Device...", group);
            // The button is a child of the group but is put in no layout, so it must stay hidden
            // or it would lie over the other controls.
            SetMidiDeviceButton->hide();
        }
        textCol->addStretch();
        auto* buttons = new QHBoxLayout;
        TestButtons[i] = new QPushButton("&Test", group);
        TestButtons[i]->setObjectName(QString("TestButton%1").arg(i + 1));
        HelpButtons[i] = new QPushButton("&Help!", group);
        HelpButtons[i]->setObjectName(QString("HelpButton%1").arg(i + 1));
        buttons->addWidget(TestButtons[i]);
        buttons->addWidget(HelpButtons[i]);
        buttons->addStretch();
        textCol->addLayout(buttons);
        groupRow->addLayout(textCol, 1);
        pageCol->addWidget(group, 1);
        Pages->addWidget(page);

        // All steps share these two slots, and no step number is passed on. The wizard works from
        // its own current page, which is enough because the stack shows one page at a time.
        connect(TestButtons[i], &QPushButton::clicked, this, &TAudioConfigWelcomeForm::TestButtonClick);
        connect(HelpButtons[i], &QPushButton::clicked, this, &TAudioConfigWelcomeForm::HelpButtonClick);
        connect(slider, &TWebEQSliderV::OnScroll, this,
                [this](int position) { wizard_.sliderMoved(position); });
        // The signal's argument is ignored and the position is read from the slider itself, so
        // keyboard changes reach the wizard as the same kind of value as a scroll. The slider
        // pointer is captured by value because the loop variable is gone by then.
        connect(slider, &TWebEQSliderV::OnKeyReleased, this,
                [this, slider](int) { wizard_.sliderMoved(slider->position()); });
    }

    // Added last, at stack index 5, to match WizardPage::Complete.
    auto* complete = new QWidget(Pages);
    auto* completeCol = new QVBoxLayout(complete);
    completeCol->addWidget(text("The Audio Configuration Wizard is complete!", complete, true));
    completeCol->addWidget(
        text("Would you like to confiigure Lyrovia's Processing Mode at this time? Processing "
             "Mode controls how Lyrovia processes your lyrics while recording performances. You "
             "should configure this at least once.",
             complete));
    // Both radio buttons need the same parent: Qt makes radio buttons exclusive among siblings, so
    // checking one clears the other.
    YesRadioButton = new QRadioButton("Yes, configure Processing Mode now", complete);
    NoRadioButton = new QRadioButton("No, thanks", complete);
    YesRadioButton->setChecked(true);
    completeCol->addWidget(YesRadioButton);
    completeCol->addWidget(NoRadioButton);
    completeCol->addStretch();
    Pages->addWidget(complete);

    auto* row = new QHBoxLayout;
    row->addStretch();
    CancelButton = new QPushButton("&Cancel", this);
    BackButton = new QPushButton("< &Back", this);
    NextButton = new QPushButton("&Next >", this);
    FinishButton = new QPushButton("&Finish", this);
    for (QPushButton* b : {CancelButton, BackButton, NextButton, FinishButton}) {
        // With auto-default off, a button doesn't become the default merely by taking the focus,
        // so Enter keeps going to the button showPage picked.
        b->setAutoDefault(false);
        row->addWidget(b);
    }
    col->addLayout(row);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(BackButton, &QPushButton::clicked, this, &TAudioConfigWelcomeForm::BackButtonClick);
    connect(NextButton, &QPushButton::clicked, this, &TAudioConfigWelcomeForm::NextButtonClick);
    connect(FinishButton, &QPushButton::clicked, this, &TAudioConfigWelcomeForm::FinishButtonClick);

    HelpsForm = new THelpsForm(this);
    // The test timer ticks 20 times a second and the scale timer twice. Neither starts here; the
    // wizard switches them through runTestTimer and runScaleTimer.
    TestTimer.setInterval(50);
    ScaleTimer.setInterval(500);
    connect(&TestTimer, &QTimer::timeout, this, [this] { wizard_.testTimerTick(); });
    connect(&ScaleTimer, &QTimer::timeout, this, [this] { wizard_.scaleTimerTick(); });
    // Has to come last, as it uses the page stack and all four bottom buttons.
    showPage(WizardPage::Welcome);
}

// The child widgets and timers still exist while this body runs, so the view calls that cancel may
// make find them intact. It can follow a done() that has already ended the run.
TAudioConfigWelcomeForm::~TAudioConfigWelcomeForm() { wizard_.cancel(); }

// Resets what the last run left behind, since the same window can be run again: the finishing flag
// and the Yes choice. The wizard begins before exec() so that its first page is in place when the
// window appears.
int TAudioConfigWelcomeForm::run() {
    if (QWidget* owner = parentWidget()) move(owner->x() + kOffsetFromOwner, owner->y());
    finishing_ = false;
    YesRadioButton->setChecked(true);
    wizard_.begin();
    NextButton->setFocus();
    return exec();
}

void TAudioConfigWelcomeForm::NextButtonClick() { wizard_.next(); }
void TAudioConfigWelcomeForm::BackButtonClick() { wizard_.back(); }
void TAudioConfigWelcomeForm::TestButtonClick() { wizard_.testClick(); }

void TAudioConfigWelcomeForm::HelpButtonClick() {
    // A page for which wizardHelpFile returns null opens nothing.
    if (const char* file = wizardHelpFile(wizard_.page())) HelpsForm->showHelp(file);
}

void TAudioConfigWelcomeForm::FinishButtonClick() {
    // Must be set before accept(), which calls done() at once; done() would otherwise take the run
    // for a cancelled one.
    finishing_ = true;
    accept();
}

void TAudioConfigWelcomeForm::done(int result) {
    // Every way out (Finish, Cancel, the window's close box, Escape) ends the run; the processing mode is
    // offered once the wizard has gone.
    QDialog::done(result);
    // Both conditions are needed: an accept that didn't come from the Finish button still counts
    // as a cancel. The radio button can still be read because closing only hides the window.
    if (finishing_ && result == QDialog::Accepted)
        wizard_.finish(YesRadioButton->isChecked());
    else
        wizard_.cancel();
    // Cleared so that the next run can't inherit a finish.
    finishing_ = false;
}

// The cast needs the WizardPage values to run from Welcome at 0 to Complete at 5, the order in
// which the constructor adds the pages. Adding or moving a page means changing both.
void TAudioConfigWelcomeForm::showPage(WizardPage page) {
    Pages->setCurrentIndex(static_cast<int>(page));
    setWindowTitle(pageCaption(page));
    const bool welcome = page == WizardPage::Welcome, complete = page == WizardPage::Complete;
    CancelButton->setVisible(!complete);
    BackButton->setVisible(!welcome);
    NextButton->setVisible(!complete);
    FinishButton->setVisible(complete);
    // Next is hidden on the last page, so the default and the focus move to Finish there; Enter
    // then works on each page.
    QPushButton* focus = complete ? FinishButton : NextButton;
    focus->setDefault(true);
    focus->setFocus();
}

void TAudioConfigWelcomeForm::showMasterMutedNotice(bool shown) { MasterMutedLabel->setVisible(shown); }

void TAudioConfigWelcomeForm::showSlider(WizardPage page, int position) {
    // Pages without a slider give -1 and are ignored, so the wizard may name any page.
    if (const int i = stepIndex(page); i >= 0) Sliders[static_cast<std::size_t>(i)]->setPosition(position);
}

void TAudioConfigWelcomeForm::showTestRunning(WizardPage page, bool running) {
    if (const int i = stepIndex(page); i >= 0)
        TestButtons[static_cast<std::size_t>(i)]->setText(running ? "&Stop" : "&Test");
}

void TAudioConfigWelcomeForm::showRecordLevel(int level) { LedProgress1->setLevel(level); }

void TAudioConfigWelcomeForm::clearMidiProgress() { MidiProgressLabel->clear(); }

// Switching on a timer that already runs restarts its interval, which delays the next tick.
void TAudioConfigWelcomeForm::runTestTimer(bool on) { on ? TestTimer.start() : TestTimer.stop(); }

void TAudioConfigWelcomeForm::runScaleTimer(bool on) { on ? ScaleTimer.start() : ScaleTimer.stop(); }

}  // namespace lyrovia::gui
