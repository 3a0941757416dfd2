// The main window's start-up and shutdown steps: the splash, the mixer's recording source, and the
// settings read at creation and first show and written at close.
#include "app/main_window/quillon.h"
#include "app/services/splash_hold.h"
#include "platform/ini/ini_file.h"
#include "platform/messages/trace.h"
#include "zelmix32/zelmix32.h"

#include <QAction>

namespace lyrovia::gui {
namespace {

constexpr const char* kBufferSizeKey = "Buffer Size (bytes) of each buffer";
constexpr const char* kNonEnglishSection = "Enable non english charecters";
constexpr int kDefaultRecordBufferSize = 4096;

const char* monitorCaption(bool on) { return on ? "Turn OFF Monitor" : "Turn ON Monitor"; }

}  // namespace

void TQuillon::showSplash() {
    splash_ = new TAboutQuillon(this);
    splash_->showAsSplash();
    splashShownAt_ = splashClock();
    st_.SplashShowing = true;
}

void TQuillon::endSplash() {
    if (!st_.SplashShowing) return;
    holdSplash(splashShownAt_);
    if (splash_) splash_->endSplash();
    st_.SplashShowing = false;
}

void TQuillon::setUpMixer() {
    SetCallbackWindow(handle_);
    const int sources = GetNumberOfInputSources();
    for (int i = 0; i < sources; ++i) {
        char description[128] = {};
        if (GetInputSourceDescription(i, description) == 0) messages::trace(description);
        if (st_.SavedInputSource == -1 && IsCurrentInputSourceSelected(i) == 1) {
            st_.SavedInputSource = i;
            messages::trace("Selected");
        }
    }
    SelectInputSource(GetMicrophoneSourceIndex());
}

void TQuillon::selectMicrophone() {
    const int mic = GetMicrophoneSourceIndex();
    if (mic != -1 && mic != -2) SelectInputSource(mic);
}

void TQuillon::restoreMixer() {
    if (st_.SavedInputSource != -1) SelectInputSource(st_.SavedInputSource);
    DeSelectInputDevice();
    DeSelectOutputDevice();
}

void TQuillon::readCreationSettings() {
    st_.RecordBufferSize = ini::readInt(iniPath_, "Configuration", kBufferSizeKey, kDefaultRecordBufferSize);
    if (st_.RecordBufferSize < 0) st_.RecordBufferSize = kDefaultRecordBufferSize;
    st_.SoftwareMode = ini::readInt(iniPath_, "Configuration", "Software", 1) == 1;
    // A missing key leaves the monitor on; any value but 1 turns it off.
    const bool monitorSaved = ini::readString(iniPath_, "Monitor", "Status", "\x01") != "\x01";
    st_.MonitorOn = !monitorSaved || ini::readInt(iniPath_, "Monitor", "Status", 0) == 1;
    ui_.MonitorMenuItem->setText(monitorCaption(st_.MonitorOn));
    st_.NonEnglishText = ini::readInt(iniPath_, kNonEnglishSection, "Enabled", 0) == 1;
}

void TQuillon::readShowSettings() {
    const std::string midi = ini::readString(iniPath_, "Preferences", "Midi", "\x01");
    const int wizard = ini::readInt(iniPath_, "Configuration", "RunConfigWizard", 1);
    ini::writeString(iniPath_, "Configuration", "RunConfigWizard", "0");
    if (midi != "\x01") st_.MidiPreference = ini::readInt(iniPath_, "Preferences", "Midi", 0) == 1;
    // The wizard is not part of the program yet; what the settings asked for is kept.
    if (wizard == 1) st_.ConfigWizardDue = true;
    update();
}

void TQuillon::writeCloseSettings() {
    if (st_.RecordBufferSize != 0)
        ini::writeString(iniPath_, "Configuration", kBufferSizeKey, std::to_string(st_.RecordBufferSize));
    ini::writeString(iniPath_, "Configuration", "Software", st_.SoftwareMode ? "1" : "0");
    ini::writeString(iniPath_, "Monitor", "Status", st_.MonitorOn ? "1" : "0");
    ini::writeString(iniPath_, kNonEnglishSection, "Enabled", st_.NonEnglishText ? "1" : "0");
}

void TQuillon::AboutQuillon1Click() {
    TAboutQuillon about(this);
    about.exec();
}

}  // namespace lyrovia::gui
