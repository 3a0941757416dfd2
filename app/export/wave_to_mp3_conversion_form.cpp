/*
 * Encodes one wave into an MP3 on a worker thread while a modal dialog lets the user pick the
 * encoder and bit rate and shows the progress. StartMp3Encoding has to come first, since it
 * creates the job and fills the lists; OpenConversionWindow then shows the dialog or, in "Save"
 * mode, may start at once. StartButtonClick hands the worker a copy of the job, and the worker
 * posts a queued call back to the GUI thread, where workerEnded joins it and reports the result. A
 * joinable worker_ is what marks a conversion as running, so the paths that end one must join it.
 */
#include "app/export/wave_to_mp3_conversion_form.h"

#include "app/export/codec_message_form.h"
#include "app/export/mp3_codec_probe.h"
#include "app/services/mp3_export_settings.h"
#include "app/services/mp3_result_texts.h"
#include "app/services/program_folder.h"
#include "app/services/prompt_service.h"
#include "app/services/string_errors.h"
#include "platform/codec/lame_stream_encoder.h"
#include "platform/codec/mp3_results.h"
#include "platform/messages/message_box.h"
#include "riredar3/riredar3.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace lyrovia::gui {

namespace {

constexpr int kBitRateRefusedText = 6018;
constexpr int kCannotEncodeText = 6017;
constexpr int kNoThreadText = 6008;
// The wizard's sound: any wave tells whether the system's encoder is there at all.
constexpr const char* kCodecTestWave = "audio level test.wav";

// The sizes are compared first because this form of std::equal reads as many characters from b as
// a has. The characters are taken as unsigned because std::tolower is undefined for negative
// values.
bool sameNoCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

// A target the user may not write to is made writable: the user has chosen to replace it.
void makeWritable(const std::string& path) {
    namespace sfs = std::filesystem;
    std::error_code ec;
    const auto status = sfs::status(path, ec);
    // A target that does not exist yet has no permissions to change, and a failed status query
    // ends here without an exception.
    if (ec || !sfs::is_regular_file(status)) return;
    // The write bit is added to the existing permissions, so the others stay as they were.
    if ((status.permissions() & sfs::perms::owner_write) == sfs::perms::none)
        sfs::permissions(path, sfs::perms::owner_write, sfs::perm_options::add, ec);
}

}  // namespace

// ownProbe_ is kept for the whole life of the window, so setProbe(nullptr) can return to it. It is
// declared before probe_, which is initialised from it.
TWaveToMP3ConversionForm::TWaveToMP3ConversionForm(QWidget* parent)
    : QDialog(parent), ownProbe_(std::make_unique<SystemMp3CodecProbe>()), probe_(ownProbe_.get()) {
    setWindowTitle("Lyrovia Wave-To-Mp3 Conversion");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::CustomizeWindowHint);
    setFixedSize(440, 112);
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel("Available Codecs ", this), 0, 0);
    grid->addWidget(new QLabel("BitRate (kbit)", this), 0, 1);
    CodecNamesComboBox = new QComboBox(this);
    BitRateComboBox = new QComboBox(this);
    grid->addWidget(CodecNamesComboBox, 1, 0);
    grid->addWidget(BitRateComboBox, 1, 1);
    StartButton = new QPushButton("&Start", this);
    CancelBtn = new QPushButton("&Cancel", this);
    grid->addWidget(StartButton, 1, 2);
    grid->addWidget(CancelBtn, 2, 2);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    grid->addWidget(ProgressBar1, 2, 0, 1, 2);
    // The activated signal comes from the user's choice, not from setCurrentText, so code that
    // changes the codec must refill the bit rates itself.
    connect(CodecNamesComboBox, &QComboBox::activated, this, [this] { CodecNamesComboBoxChange(); });
    connect(StartButton, &QPushButton::clicked, this, [this] { StartButtonClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { CancelBtnClick(); });
    PercentTimer.setInterval(500);
    connect(&PercentTimer, &QTimer::timeout, this, [this] { PercentTimerTimer(); });
}

TWaveToMP3ConversionForm::~TWaveToMP3ConversionForm() {
    // Destroying a std::thread that is still joinable terminates the program, so the worker is
    // stopped and joined here. A queued call it has already posted is dropped together with this
    // object.
    if (!converting()) return;
    requestStop();
    worker_.join();
}

void TWaveToMP3ConversionForm::setProbe(Mp3CodecProbe* probe) { probe_ = probe ? probe : ownProbe_.get(); }

bool TWaveToMP3ConversionForm::CheckMp3Support() {
    const bool lame = probe_->lamePresent();
    const int code = probe_->systemCodecFound(programFolder() + kCodecTestWave);
    // LAME alone is enough for an export; the user is asked about a component, and false returned,
    // when neither encoder is there.
    if (noSystemCodec(code)) {
        if (lame) return true;
        TCodecMessageForm::AskForMp3Component(owner_);
        return false;
    }
    // The test sound may not be installed: that says nothing of the encoder, and the export's own wave is
    // checked when its conversion is prepared.
    if (code != 0 && code != codec::kSourceMissing && !lame)
        ShowStringError(mp3EncodingTextId(code), {}, owner_);
    return true;
}

int TWaveToMP3ConversionForm::StartMp3Encoding(const std::string& wave, const std::string& mp3) {
    PercentTimer.stop();
    ProgressBar1->setValue(0);
    // Codec and bit rate stay empty until StartButtonClick reads them from the lists.
    job_ = Mp3Job{wave, mp3, {}, 0};
    ended_ = false;
    ConversionResult_ = 0;
    CodecNamesComboBox->clear();
    BitRateComboBox->clear();
    choices_ = mp3CodecChoices(*probe_, wave);
    switch (choices_.verdict) {
    case Mp3CodecChoices::Verdict::AskDownload:
        TCodecMessageForm::AskForMp3Component(owner_);
        // Without a job StartButtonClick does nothing, so a refused wave cannot be started.
        job_.reset();
        return 1;
    case Mp3CodecChoices::Verdict::CannotEncode:
        ShowStringError(kCannotEncodeText, {}, owner_);
        job_.reset();
        return 1;
    case Mp3CodecChoices::Verdict::Offer:
        break;
    }
    for (const std::string& codec : choices_.codecs)
        CodecNamesComboBox->addItem(QString::fromStdString(codec));
    saved_ = readSavedMp3Choice();
    const std::string shown = initialCodec(choices_, saved_ ? &*saved_ : nullptr);
    CodecNamesComboBox->setCurrentText(QString::fromStdString(shown));
    fillBitRates(shown);
    BitRateComboBox->setCurrentIndex(0);
    if (saved_) selectBitRate(saved_->kbps);
    return 0;
}

bool TWaveToMP3ConversionForm::OpenConversionWindow(const std::string& mode) {
    cancelled_ = false;
    mode_ = mode;
    const bool save = sameNoCase(mode, "Save");
    enableLists(!save);
    fillBitRates(CodecNamesComboBox->currentText().toStdString());
    if (save) {
        if (saved_ && savedChoiceFits(choices_, *saved_)) {
            // fillBitRates has just moved the selection to the last rate, so the saved one is
            // selected again before StartButtonClick reads it from the list.
            selectBitRate(saved_->kbps);
            StartButtonClick();
        } else {
            // The saved choice is missing or does not suit this wave, so the user gets the lists
            // back and starts by hand.
            enableLists(true);
        }
    }
    // A conversion that could not start, or that ended before the window came up, leaves nothing to show.
    if (!ended_ || converting()) exec();
    return cancelled_;
}

void TWaveToMP3ConversionForm::fillBitRates(const std::string& codec) {
    BitRateComboBox->clear();
    for (int kbps : choices_.ratesFor(codec))
        BitRateComboBox->addItem(QString::number(kbps));
    // For an empty list this gives -1, which is Qt's "no selection".
    BitRateComboBox->setCurrentIndex(BitRateComboBox->count() - 1);
    StartButton->setEnabled(BitRateComboBox->count() > 0);
}

void TWaveToMP3ConversionForm::selectBitRate(int kbps) {
    const int at = BitRateComboBox->findText(QString::number(kbps));
    // findText returns -1 for a rate the codec does not offer; the current selection then stays.
    if (at >= 0) BitRateComboBox->setCurrentIndex(at);
}

void TWaveToMP3ConversionForm::enableLists(bool on) {
    CodecNamesComboBox->setEnabled(on);
    BitRateComboBox->setEnabled(on);
}

void TWaveToMP3ConversionForm::CodecNamesComboBoxChange() {
    fillBitRates(CodecNamesComboBox->currentText().toStdString());
}

void TWaveToMP3ConversionForm::StartButtonClick() {
    // OpenConversionWindow calls this directly, so the disabled button is not enough of a guard
    // against a missing job, a second worker or an empty rate list.
    if (!job_ || converting() || BitRateComboBox->count() == 0) return;
    makeWritable(job_->mp3);
    PercentTimer.start();
    ProgressBar1->setValue(0);
    job_->codec = CodecNamesComboBox->currentText().toStdString();
    job_->BitRateKbps = BitRateComboBox->currentText().toInt();
    saveMp3Choice({job_->codec, job_->BitRateKbps});
    UseLame = isLameCodecName(job_->codec);
    // CancelBtnClick also reads this disabled state to tell that a conversion is under way.
    StartButton->setEnabled(false);
    enableLists(false);
    // Both values are reset before the thread exists; a stop request left from the previous run
    // would otherwise reach the new one.
    control_.stopRequested.store(false);
    control_.percent.store(0);
    // The number ties the queued call to its run. If run 1 is cancelled and run 2 started before
    // the call of run 1 is delivered, 1 differs from 2 and the call is ignored instead of joining
    // run 2.
    const unsigned generation = ++generation_;
    try {
        // The job and the encoder choice are captured by value, because the GUI thread may change
        // job_ and UseLame while the worker runs.
        worker_ = std::thread([this, job = *job_, lame = UseLame, generation] {
            int result = 0;
            if (lame) {
                codec::LameStreamEncoder encoder;
                result = codec::convertWaveToMp3(job.wave, job.mp3, job.BitRateKbps, encoder, control_);
            } else {
                // The list holds kbit, so a choice of 128 is passed as 128000.
                result = ConvertWaveFileToMp3(job.wave.c_str(), job.mp3.c_str(), job.BitRateKbps * 1000);
            }
            // Stored before the call is posted, so workerEnded finds the result of this run.
            workerResult_.store(result);
            QMetaObject::invokeMethod(
                this,
                [this, generation] {
                    if (generation == generation_ && converting()) workerEnded(true);
                },
                Qt::QueuedConnection);
        });
    } catch (const std::system_error&) {
        // std::thread throws when no thread can be created. worker_ is then not joinable and the
        // job is kept, so the controls are restored for another try.
        PercentTimer.stop();
        StartButton->setEnabled(true);
        enableLists(true);
        ShowStringError(kNoThreadText, {}, owner_);
    }
}

// This only asks: the caller must still join the worker. LAME watches the flag in control_, while
// the other encoder has its own stop call.
void TWaveToMP3ConversionForm::requestStop() {
    PercentTimer.stop();
    if (UseLame)
        control_.stopRequested.store(true);
    else
        StopConversionWavToMP3();
}

void TWaveToMP3ConversionForm::workerEnded(bool closeAfter) {
    // Blocks the GUI thread until the worker is done, and needs a joinable worker_, since join
    // throws otherwise. After it converting() is false, so a late queued call does nothing.
    worker_.join();
    const int result = workerResult_.load();
    ConversionResult_ = result;
    ended_ = true;
    PercentTimer.stop();
    StartButton->setEnabled(true);
    if (result == codec::kBitRateNotForWave) {
        // Another choice may suit: the window stays with the job.
        enableLists(true);
        ShowStringError(kBitRateRefusedText, {}, owner_);
        return;
    }
    if (result == codec::kMp3Ok) {
        ProgressBar1->setValue(0);
    } else if (UseLame && result == codec::kTargetNotCreated) {
        ask(owner_, "File is already open in some other application!", messages::MB_OK);
    } else {
        ShowStringError(mp3EncodingTextId(result), {}, owner_);
    }
    job_.reset();
    // close() runs closeEvent, which finds no conversion left to stop. closeEvent itself passes
    // false here, so the window is not closed from within its own closing.
    if (closeAfter) close();
}

void TWaveToMP3ConversionForm::PercentTimerTimer() {
    const int percent = UseLame ? control_.percent.load() : GetStatusWavToMP3();
    // Values outside 0 to 99 leave the bar where it is.
    if (percent >= 0 && percent < 100) ProgressBar1->setValue(percent);
}

void TWaveToMP3ConversionForm::CancelBtnClick() {
    cancelled_ = true;
    if (converting() && !StartButton->isEnabled()) {
        requestStop();
        // The encoder stops after its current block: the partial file is gone once it has.
        workerEnded(true);
        return;
    }
    close();
}

void TWaveToMP3ConversionForm::closeEvent(QCloseEvent* e) {
    if (converting()) {
        requestStop();
        workerEnded(false);
    }
    PercentTimer.stop();
    e->accept();
}

}  // namespace lyrovia::gui
