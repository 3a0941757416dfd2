// The voice processing windows: the choice between software processing (our monitor, with echo) and the
// sound card's hardware pass-through (TProcessForm), and the software mode's buffer test, which lets the
// singer hear the microphone through buffers of the size on the slider (TConfigSoftwareForm). GUI thread
// only.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QRadioButton;
class QSlider;

namespace lyrovia::gui {

// The monitor test the buffer window runs: the microphone heard through buffers of bufferSize bytes.
class MonitorTest {
public:
    virtual ~MonitorTest() = default;
    // False when the recorder did not start.
    virtual bool start(int bufferSize) = 0;
    virtual void stop() = 0;
};

// The buffer sizes the slider offers, and the size a position stands for: whole 4-byte frames, at least 16.
inline constexpr int kBufferSliderMax = 5000, kBufferSliderTicks = 250;
int bufferSizeOfSlider(int position);

class TConfigSoftwareForm : public QDialog {
    Q_OBJECT

public:
    TConfigSoftwareForm(int bufferSize, MonitorTest& test, QWidget* owner = nullptr);
    ~TConfigSoftwareForm() override;

    // The size chosen with OK (the slider in whole 4-byte frames).
    int bufferSize() const;
    bool testing() const { return testing_; }

    void TestStopButtonClick();

    QSlider* ZELSlider = nullptr;
    QPushButton* TestStopButton = nullptr;
    QPushButton *OkButton = nullptr, *CancelButton = nullptr, *HelpButton = nullptr;

protected:
    void done(int result) override;

private:
    void stopTest();

    MonitorTest& test_;
    bool testing_ = false;
};

class TProcessForm : public QDialog {
    Q_OBJECT

public:
    // software: the current mode; passThrough: the card has a microphone mute control to carry the
    // monitor; bufferSize: the software mode's buffers, which "Configure and Test..." may change.
    TProcessForm(bool software, bool passThrough, int bufferSize, MonitorTest& test,
                 QWidget* owner = nullptr);

    bool software() const { return software_; }
    int bufferSize() const { return bufferSize_; }

    void ConfigureButtonClick();

    QRadioButton *SoftRadioButton = nullptr, *HardRadioButton = nullptr;
    QPushButton* ConfigureButton = nullptr;
    QLabel* H1Label = nullptr;
    QPushButton *OkButton = nullptr, *CancelButton = nullptr, *HelpButton = nullptr;

private:
    MonitorTest& test_;
    bool software_;
    int bufferSize_;
};

}  // namespace lyrovia::gui
