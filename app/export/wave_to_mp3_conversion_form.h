// The wave -> MP3 conversion window: the encoders that take the source wave and their bit rates, the
// conversion on a worker thread with its progress, and Cancel. Made once by the main window and used for
// every MP3 export; the codec and bit rate last started are kept for the next export, which starts by
// itself when they suit its wave. GUI thread only (the worker reaches it through a queued call).
#pragma once

#include "app/session/mp3_codec_choice.h"
#include "platform/codec/wave_to_mp3.h"
#include "platform/messages/messages.h"

#include <QDialog>
#include <QTimer>

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>

class QComboBox;
class QProgressBar;
class QPushButton;

namespace lyrovia::gui {

class TWaveToMP3ConversionForm : public QDialog {
    Q_OBJECT

public:
    explicit TWaveToMP3ConversionForm(QWidget* parent = nullptr);
    // A conversion still running is stopped and waited for.
    ~TWaveToMP3ConversionForm() override;

    // The encoders are asked through probe from now on (nullptr: this machine's own).
    void setProbe(Mp3CodecProbe* probe);
    // Owner of the message boxes.
    void setOwner(messages::Handle owner) { owner_ = owner; }

    // Before an MP3 export: false when this machine has no MP3 encoder (the user was asked whether to
    // fetch one).
    bool CheckMp3Support();
    // Fills the lists for the wave: 0 when the window may be opened, nonzero (the user has been told) when
    // no encoder takes it.
    int StartMp3Encoding(const std::string& wave, const std::string& mp3);
    // Shows the window modally until the conversion ends or the user cancels; true when cancelled. In the
    // "Save" mode the saved choice starts the conversion at once when it suits the wave.
    bool OpenConversionWindow(const std::string& mode);
    // The result of the last conversion (0: the MP3 is complete); conversionEnded() tells whether one has
    // ended since StartMp3Encoding.
    int ConversionResult() const { return ConversionResult_; }
    bool conversionEnded() const { return ended_; }

    QComboBox *CodecNamesComboBox = nullptr, *BitRateComboBox = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QPushButton *StartButton = nullptr, *CancelBtn = nullptr;
    QTimer PercentTimer;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    struct Mp3Job {
        std::string wave, mp3, codec;
        int BitRateKbps = 0;
    };

    void CodecNamesComboBoxChange();
    void StartButtonClick();
    void CancelBtnClick();
    void PercentTimerTimer();
    // The bit-rate list of codec, its last (highest) entry chosen; Start only when it holds any.
    void fillBitRates(const std::string& codec);
    void selectBitRate(int kbps);
    void enableLists(bool on);
    bool converting() const { return worker_.joinable(); }
    // Asks the running conversion to stop.
    void requestStop();
    // The worker has ended (or is about to): its result reported; the window closed unless closing.
    void workerEnded(bool closeAfter);

    std::unique_ptr<Mp3CodecProbe> ownProbe_;
    Mp3CodecProbe* probe_ = nullptr;
    Mp3CodecChoices choices_;
    std::optional<SavedMp3Choice> saved_;
    std::optional<Mp3Job> job_;
    std::string mode_;
    messages::Handle owner_ = 0;
    bool cancelled_ = false, UseLame = false, ended_ = false;
    int ConversionResult_ = 0;

    codec::ConversionControl control_;
    std::thread worker_;
    std::atomic<int> workerResult_{0};
    unsigned generation_ = 0;
};

}  // namespace lyrovia::gui
