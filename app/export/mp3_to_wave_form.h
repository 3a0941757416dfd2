// The MP3 -> wave decoding window: the decoding on a worker thread, its progress, and Cancel, which stops
// it. GUI thread only (the worker reaches it through a queued call).
#pragma once

#include <QDialog>
#include <QTimer>

#include <atomic>
#include <string>
#include <thread>

class QProgressBar;
class QPushButton;

namespace lyrovia::gui {

class Tmp3towaveForm : public QDialog {
    Q_OBJECT

public:
    explicit Tmp3towaveForm(QWidget* parent = nullptr);
    ~Tmp3towaveForm() override;

    // Decodes mp3 into wave with the window shown modally under caption; 0 when the wave is complete,
    // 431 when the user cancelled, else the decoder's result code (the user has been told).
    int DecodeMp3ToWave(const std::string& mp3, const std::string& wave, const std::string& caption);

    QProgressBar* ProgressBar = nullptr;
    QPushButton* CancelButton = nullptr;
    QTimer PercentTimer;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void CancelButtonClick();
    void PercentTimerTimer();
    // The worker has ended: its result kept and reported once.
    void workerEnded();

    std::thread worker_;
    std::atomic<int> workerResult_{0};
    int result_ = 0;
    bool cancelled_ = false;
    unsigned generation_ = 0;
};

}  // namespace lyrovia::gui
