// Recording in the window on the real engine and the virtual audio devices: the processing mode asked
// before the first take, a take of a known voice while the demo plays, saved as a performance file that
// loads again with that voice; and the buffer test of the processing windows.
#include "app/dialogs/processing_mode.h"
#include "app/main_window/quillon.h"
#include "app/services/recent_files.h"
#include "app/tests/player_window_fixture.h"
#include "platform/audio/virtual_backend.h"
#include "platform/core/wave_format.h"
#include "platform/fs/fs.h"
#include "platform/ini/ini_file.h"
#include "song/performance_file.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>

#include <fstream>

namespace lyrovia::gui {
namespace {

using testing::kDemoSong;
using testing::waitFor;
using RecordingWindowTest = testing::PlayerWindowTest;

// A mono 16-bit wave at 22050 samples a second whose bytes are easy to find again.
std::string voiceWave(std::uint32_t samples, std::string& data) {
    // Afterwards data holds the sound bytes alone, while the returned string has the file header
    // in front of them; the caller compares a take with the former.
    data.clear();
    // Two bytes go to each sample. The values stay between 1 and 250, so silence cannot pass for
    // the voice, and the pattern repeats only after 250 bytes: byte 0 is 1, byte 1 is 8 and byte
    // 36 is 252 % 250 + 1 = 3.
    for (std::uint32_t i = 0; i < samples * 2; ++i)
        data.push_back(static_cast<char>(1 + (i * 7) % 250));
    const auto header = pcmWaveFileHeader(makePcmFormat(22050, 1, 16), std::uint32_t(data.size()));
    return std::string(header.begin(), header.end()) + data;
}

TEST_F(RecordingWindowTest, ATakeWhileTheSongPlaysIsSavedAsAPerformanceThatLoadsWithItsVoice) {
    auto w = openWindow(kDemoSong);
    // Marks the processing mode as chosen already; without it Record would open the modal window
    // and wait for an answer.
    ini::writeString(settingsIniPath(), "Configuration", "Configured", "1");
    std::string voice;
    const std::string mic = home_.filePath("mic.wav").toStdString();
    // Two seconds make 88200 bytes, far more than the 4096 compared later. The temporary stream
    // closes at the end of the statement, so the file is complete before the backend is given it.
    std::ofstream(mic, std::ios::binary) << voiceWave(22050 * 2, voice);
    audio::VirtualBackend* backend = audio::VirtualBackend::active();
    ASSERT_NE(backend, nullptr);
    backend->setInputFile(mic);

    w->RecButtonClick();
    ASSERT_TRUE(w->state().Recording);
    // The song starts playing some time after the take has begun, so the pause is counted from
    // here.
    ASSERT_TRUE(waitFor([&] { return w->state().Playing; }));
    testing::pause(700);
    w->RecButtonClick();  // Record again ends the take and the song
    backend->setInputFile("");
    ASSERT_FALSE(w->state().Recording);
    EXPECT_FALSE(w->state().Playing);
    EXPECT_TRUE(w->state().PerformanceUnsaved);
    // The wave library puts the finished take in place once its device has handed the last buffers back.
    ASSERT_TRUE(
        waitFor([&] { return fs::fileSize(w->state().RecordedVoicePath).value_or(0) > 46u + 4096u; }));
    const std::string take = fs::readFile(w->state().RecordedVoicePath).value_or("");
    ASSERT_GT(take.size(), 46u + 4096u);
    // The sound begins at byte 46 of the take, after its header, and has to match the microphone
    // file from its very first sample.
    EXPECT_EQ(take.substr(46, 4096), voice.substr(0, 4096)) << "the take holds the microphone from its start";

    const std::string pfc = home_.filePath("take.pfc").toStdString();
    // Queued before the click, because the save prompt is answered while the click is still being
    // handled.
    prompts_.saveAnswers.push_back({pfc, 1});
    w->SavePfcButtonClick();
    ASSERT_TRUE(fs::fileExists(pfc));
    EXPECT_FALSE(w->state().PerformanceUnsaved);
    EXPECT_EQ(w->state().SongPath, pfc) << "the performance is loaded";
    // The path is asked for again, as the state now describes the loaded performance. This time
    // the whole file is compared, header included.
    const std::string loadedVoice = fs::readFile(w->state().RecordedVoicePath).value_or("");
    EXPECT_EQ(loadedVoice, take) << "with the voice of the take";
}

TEST_F(RecordingWindowTest, TheFirstTakeAsksForTheProcessingModeOnce) {
    auto w = openWindow(kDemoSong);
    int shown = 0;
    // The window is modal: answer it once it shows.
    auto answer = [&] {
        // RecButtonClick does not return while the window is up, so the window is looked for among
        // the application's top-level widgets. The visibility test keeps a form that is already
        // answered from being counted twice.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* form = qobject_cast<TProcessForm*>(top); form && form->isVisible()) {
                ++shown;
                form->HardRadioButton->setChecked(true);
                form->OkButton->click();
            }
    };
    QTimer timer;
    // The timer is served by the modal window's own event loop. It keeps running through the
    // second take, so an unwanted second window would be answered and counted instead of blocking
    // the test.
    QObject::connect(&timer, &QTimer::timeout, answer);
    timer.start(50);
    w->RecButtonClick();
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(w->state().SoftwareMode) << "the mode chosen";
    EXPECT_TRUE(w->state().Recording) << "and the take started";
    // Answering the window stores this mark, which is what keeps the second take from asking
    // again.
    EXPECT_EQ(ini::readString(settingsIniPath(), "Configuration", "Configured", ""), "1");
    // Waits for the song before ending the take, then for bytes in the voice file, so that the
    // next take does not begin while this one is still being written.
    auto endTake = [&] {
        ASSERT_TRUE(waitFor([&] { return w->state().Playing; }));
        w->RecButtonClick();
        ASSERT_TRUE(waitFor([&] { return fs::fileSize(w->state().RecordedVoicePath).value_or(0) > 0; }));
    };
    endTake();
    prompts_.saveAnswers.clear();
    boxes_.answerNext(messages::IDNO);  // record over the unsaved take
    w->RecButtonClick();                // a second take: no window
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(w->state().Recording);
    endTake();
}

// Records the sizes and stops it is asked for instead of opening a device. A size is noted even
// when result makes the start fail.
class ScriptedMonitorTest : public MonitorTest {
public:
    bool result = true;
    std::vector<int> started;
    int stopped = 0;
    bool start(int bufferSize) override {
        started.push_back(bufferSize);
        return result;
    }
    void stop() override { ++stopped; }
};

TEST_F(RecordingWindowTest, TheBufferTestRunsWithTheSlidersSizeAndStopsWhenTheWindowCloses) {
    ScriptedMonitorTest test;
    // The slider keeps the 4099 it was given, but the monitor is started with 4096: the size is
    // adjusted on its way there, not on the slider.
    TConfigSoftwareForm form(4099, test);
    EXPECT_EQ(form.ZELSlider->value(), 4099);
    form.TestStopButtonClick();
    ASSERT_EQ(test.started, std::vector<int>{4096});
    EXPECT_EQ(form.TestStopButton->text(), "Stop and Adjust");
    // While the test runs the size cannot be changed and neither button can close the form; the
    // test button itself is what gives the controls back.
    EXPECT_FALSE(form.ZELSlider->isEnabled() || form.OkButton->isEnabled() || form.CancelButton->isEnabled());
    form.TestStopButtonClick();
    EXPECT_EQ(test.stopped, 1);
    EXPECT_EQ(form.TestStopButton->text(), "Test Now!");
    EXPECT_TRUE(form.ZELSlider->isEnabled() && form.OkButton->isEnabled());
    form.ZELSlider->setValue(10);
    form.TestStopButtonClick();
    EXPECT_EQ(test.started.back(), 16) << "never below 16 bytes";
    // Called directly, because the Cancel button is off while a test runs.
    form.reject();  // closing ends the test
    EXPECT_EQ(test.stopped, 2);
    // The form reports the adjusted size of 16, not the 10 still set on the slider.
    EXPECT_EQ(form.bufferSize(), 16);

    test.result = false;
    // A start that fails leaves the form out of its testing state and shows one error box.
    TConfigSoftwareForm failing(512, test);
    failing.TestStopButtonClick();
    EXPECT_FALSE(failing.testing());
    ASSERT_EQ(boxes_.shown().size(), 1u);
    EXPECT_EQ(boxes_.shown()[0].text,
              "Cannot open audio device .Make sure that it is not in use by another application");
    EXPECT_EQ(boxes_.shown()[0].caption, "Error");
}

TEST_F(RecordingWindowTest, TheProcessingModeWindowOffersPassThroughOnlyWithAMicrophoneMute) {
    ScriptedMonitorTest test;
    {
        TProcessForm form(true, true, 4096, test);
        EXPECT_TRUE(form.SoftRadioButton->isChecked());
        EXPECT_TRUE(form.ConfigureButton->isEnabled());
        form.HardRadioButton->setChecked(true);
        // The buffer settings belong to the software mode, so their button goes off with that
        // choice.
        EXPECT_FALSE(form.ConfigureButton->isEnabled());
        EXPECT_FALSE(form.SoftRadioButton->isChecked());
        form.OkButton->click();
        EXPECT_FALSE(form.software());
    }
    {
        // Both flags are off, yet the software mode is selected, because the other one cannot be
        // offered here.
        TProcessForm form(false, false, 4096, test);
        EXPECT_FALSE(form.HardRadioButton->isEnabled());
        EXPECT_EQ(form.H1Label->text(), "Your computers soundcard does not support this mode");
        EXPECT_TRUE(form.SoftRadioButton->isChecked());
        form.HardRadioButton->setChecked(true);  // not offered: cancelled, nothing changes
        form.CancelButton->click();
    }
}

}  // namespace
}  // namespace lyrovia::gui
