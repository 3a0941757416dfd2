// The audio configuration wizard without Qt: its six pages, the four level tests (the master volume with
// the test sound, the MIDI volume with a scale on an engine instance of its own, the microphone's record
// level with the level meter, the wave output with the test sound), and the mixer values it changes for
// its tests and puts back when a run ends. The window shows what this says and hands it the clicks and the
// ticks of its two timers. GUI thread only.
#pragma once

#include "app/session/session_ports.h"

#include <array>
#include <cstdint>
#include <string>

namespace lyrovia::gui {

enum class WizardPage { Welcome, MasterVolume, MidiVolume, VoiceRecord, WaveOut, Complete };

// The master, recording and wave output sliders run from 0 (top, loud) to 63 (bottom, quiet) over the
// mixer's 0-65535; the MIDI slider from 0 to 99 over the engine's master volume.
inline constexpr int kLevelSliderMax = 63;
inline constexpr int kMidiSliderMax = 99;
int sliderPositionOfVolume(std::uint32_t value, int maximum = kLevelSliderMax);
std::uint32_t volumeOfSliderPosition(int position, int maximum = kLevelSliderMax);
// The engine's master volume in hundredths of a decibel for a MIDI slider position: +396 at the top.
int midiGlobalVolume(int position, int maximum = kMidiSliderMax);

// The MIDI test's scale: C major from middle C to the C above, each step sounding both of its notes.
struct ScaleStep {
    int duration;  // music time, also the tick between steps in milliseconds
    std::array<std::uint8_t, 2> notes;
};
inline constexpr std::array<ScaleStep, 8> kTestScale{{{500, {60, 60}},
                                                      {500, {62, 62}},
                                                      {500, {64, 64}},
                                                      {500, {65, 65}},
                                                      {500, {67, 67}},
                                                      {500, {69, 69}},
                                                      {500, {71, 71}},
                                                      {500, {72, 72}}}};

inline constexpr const char* kTestSoundFile = "audio level test.wav";
// The help text of each test page (none for the welcome and complete pages).
const char* wizardHelpFile(WizardPage page);

// What the wizard asks of the main window and of the settings.
class WizardHost {
public:
    virtual ~WizardHost() = default;
    virtual bool songPlaying() = 0;
    // The main window's engine instance exists.
    virtual bool engineReady() = 0;
    // Set by the main window when the wave library has closed its playback device.
    virtual bool wavePlaybackClosed() = 0;
    virtual void setWavePlaybackClosed(bool closed) = 0;
    // A message box with its own caption (empty: none) and MB_* flags; returns the ID* answer.
    virtual int message(const std::string& text, const std::string& caption, unsigned flags) = 0;
    // The MIDI slider's stored position; -1 when missing or not a number.
    virtual int storedMidiLevel() = 0;
    virtual void storeMidiLevel(int position) = 0;
    // Where the test sound lies (ends with "/"), and the address the missing-file messages give.
    virtual std::string programFolder() = 0;
    virtual std::string supportMail() = 0;
    // The processing-mode window, offered when the wizard is finished.
    virtual void configureProcessingMode() = 0;
};

// What the wizard's window shows.
class WizardView {
public:
    virtual ~WizardView() = default;
    virtual void showPage(WizardPage page) = 0;
    virtual void showMasterMutedNotice(bool shown) = 0;
    // The slider of a test page at position.
    virtual void showSlider(WizardPage page, int position) = 0;
    // The page's Test button as "&Stop" while its test runs, else "&Test".
    virtual void showTestRunning(WizardPage page, bool running) = 0;
    virtual void showRecordLevel(int level) = 0;
    virtual void clearMidiProgress() = 0;
    // The 50 ms timer of the audio tests and the 500 ms timer of the scale.
    virtual void runTestTimer(bool on) = 0;
    virtual void runScaleTimer(bool on) = 0;
};

class AudioWizard {
public:
    // window: where the wizard's own engine instance reports.
    AudioWizard(SessionMixer& mixer, SessionWave& wave, SessionEngine& engine, WizardHost& host,
                WizardView& view, ZEL_WINDOW window);

    // A new run, on the welcome page: the microphone is kept from the speakers, the MIDI slider shows its
    // stored position.
    void begin();
    void next();
    void back();
    // Cancel, closing the window and Finish end the run alike: tests stopped, the mutes put back. Finish
    // then opens the processing-mode window when asked to.
    void cancel();
    void finish(bool configureProcessingMode);
    // The current page's Test button, its slider, and the timers' ticks.
    void testClick();
    void sliderMoved(int position);
    void testTimerTick();
    void scaleTimerTick();

    WizardPage page() const { return page_; }
    bool running() const { return running_; }
    bool testRunning() const { return masterTest_ || midiTest_ || voiceTest_ || waveTest_; }
    int midiPosition() const { return midiPosition_; }
    int scalePosition() const { return scalePosition_; }
    // The engine instance of the MIDI test, kept from run to run; the program closes it at its end.
    ZEL_HANDLE testEngine() const { return testEngine_; }
    void closeTestEngine();

private:
    void enterMasterStep();
    void leaveMasterStep();
    void enterVoiceStep();
    void enterWaveStep();
    void show(WizardPage page);
    void end();

    void startSoundTest(bool& flag, const char* missingText);
    void stopSoundTest(bool& flag);
    void restartSoundTest();
    void startMidiTest();
    void stopMidiTest();
    void startVoiceTest();
    void stopVoiceTest();
    void stopTests();
    // The first channel's volume of a line; false when it cannot be read.
    static bool firstChannel(const std::vector<std::uint32_t>& volume, std::uint32_t& value);

    SessionMixer& mixer_;
    SessionWave& wave_;
    SessionEngine& engine_;
    WizardHost& host_;
    WizardView& view_;
    ZEL_WINDOW window_;

    WizardPage page_ = WizardPage::Welcome;
    bool running_ = false;
    int savedMicOutMute_ = -1;
    bool waveOutUnmuted_ = false;
    int savedOutputLevel_ = 100;
    ZEL_HANDLE testEngine_ = nullptr;
    bool masterTest_ = false, midiTest_ = false, voiceTest_ = false, waveTest_ = false;
    int scalePosition_ = 0;
    int midiPosition_ = 0;
};

}  // namespace lyrovia::gui
