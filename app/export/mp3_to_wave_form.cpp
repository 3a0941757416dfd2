/*
 * Decodes an MP3 file on a worker thread while the modal window runs its own event loop and polls
 * the progress twice a second. The worker stores its code and queues workerEnded, which joins the
 * thread and closes the window. On Cancel the window closes first, closeEvent asks the decoder to
 * stop, and DecodeMp3ToWave joins the thread after exec returns.
 */
#include "app/export/mp3_to_wave_form.h"

#include "app/services/mp3_result_texts.h"
#include "app/services/string_errors.h"
#include "platform/codec/mp3_results.h"
#include "vuzu3vav/vuzu3vav.h"

#include <QCloseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <system_error>

namespace lyrovia::gui {

namespace {
constexpr int kNoThreadText = 6008;
}

Tmp3towaveForm::Tmp3towaveForm(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Lyrovia Mp3-To-Wave Conversion");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::CustomizeWindowHint);
    setFixedSize(438, 69);
    auto* layout = new QVBoxLayout(this);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(0);
    ProgressBar->setTextVisible(false);
    CancelButton = new QPushButton("&Cancel", this);
    layout->addWidget(ProgressBar);
    layout->addWidget(CancelButton, 0, Qt::AlignRight);
    connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButtonClick(); });
    PercentTimer.setInterval(500);
    connect(&PercentTimer, &QTimer::timeout, this, [this] { PercentTimerTimer(); });
}

Tmp3towaveForm::~Tmp3towaveForm() {
    // Destroying a std::thread that is still joinable ends the program, so the decoding is stopped
    // and waited for.
    if (!worker_.joinable()) return;
    StopConversion();
    worker_.join();
}

int Tmp3towaveForm::DecodeMp3ToWave(const std::string& mp3, const std::string& wave,
                                    const std::string& caption) {
    PercentTimer.stop();
    ProgressBar->setValue(0);
    setWindowTitle(QString::fromStdString(caption));
    result_ = 0;
    cancelled_ = false;
    // After a Cancel the worker's queued call can still be pending when the next decoding starts.
    // Numbered 1 while generation_ is 2, it is ignored and does not join the new worker.
    const unsigned generation = ++generation_;
    try {
        worker_ = std::thread([this, mp3, wave, generation] {
            workerResult_.store(ConvertMP3FileIntoWave(mp3.c_str(), wave.c_str()));
            QMetaObject::invokeMethod(
                this,
                [this, generation] {
                    if (generation == generation_ && worker_.joinable()) workerEnded();
                },
                Qt::QueuedConnection);
        });
    } catch (const std::system_error&) {
        ShowStringError(kNoThreadText);
        return kNoThreadText;
    }
    PercentTimer.start();
    exec();
    PercentTimer.stop();
    // Closed by Cancel: the stopped decoding has left nothing, and is waited for so nothing outlives us.
    if (worker_.joinable()) workerEnded();
    return result_;
}

void Tmp3towaveForm::workerEnded() {
    worker_.join();
    const int result = workerResult_.load();
    // A cancelled decoding answers the cancel, whatever the decoder said as it stopped.
    if (!cancelled_) result_ = result;
    if (result != codec::kMp3Ok) ShowStringError(mp3DecodingTextId(result));
    if (isVisible()) close();
}

void Tmp3towaveForm::PercentTimerTimer() {
    const int percent = GetStatus();
    // A value outside 0 to 99 leaves the bar where it was.
    if (percent >= 0 && percent <= 99) ProgressBar->setValue(percent);
}

void Tmp3towaveForm::CancelButtonClick() {
    cancelled_ = true;
    // Set before close, because workerEnded keeps this code once cancelled_ is true.
    result_ = codec::kDecodingStopped;
    close();
}

void Tmp3towaveForm::closeEvent(QCloseEvent* e) {
    PercentTimer.stop();
    // When workerEnded closes the window the thread is already joined, so no stop is sent.
    if (worker_.joinable()) StopConversion();
    e->accept();
}

}  // namespace lyrovia::gui
