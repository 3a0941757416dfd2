// The main window's start-up and shutdown steps: the splash, the mixer's recording source, and the
// settings read at creation and first show and written at close.
#include "app/main_window/quillon.h"
#include "app/preferences/lyric_encoding_setting.h"
#include "app/services/splash_hold.h"
#include "platform/ini/ini_file.h"
#include "zelmix32/zelmix32.h"

#include <QAction>

namespace lyrovia::gui {
namespace {

constexpr const char* kBufferSizeKey = "Buffer Size (bytes) of each buffer";
constexpr int kDefaultRecordBufferSize = 4096;

}  // namespace

void TQuillon::showSplash() {
    splash_ = new TAboutQuillon(this);
    splash_->showAsSplash();
    // The time is taken once the splash has been shown; endSplash hands it to holdSplash as the
    // start of the hold.
    splashShownAt_ = splashClock();
    st().SplashShowing = true;
}

void TQuillon::endSplash() {
    // With no splash showing nothing happens, so a second call neither holds nor ends anything.
    if (!st().SplashShowing) return;
    holdSplash(splashShownAt_);
    if (splash_) splash_->endSplash();
    st().SplashShowing = false;
}

void TQuillon::setUpMixer() {
    // handle_ must already be set here. The recording source taken next is given back by
    // restoreMixer.
    SetCallbackWindow(handle_);
    session_.takeRecordingSource();
}

void TQuillon::selectMicrophone() { session_.selectMicrophone(); }

void TQuillon::restoreMixer() { session_.restoreRecordingSource(); }

void TQuillon::readCreationSettings() {
    st().RecordBufferSize = ini::readInt(iniPath_, "Configuration", kBufferSizeKey, kDefaultRecordBufferSize);
    // Only a negative size falls back: -1 becomes 4096, while 0 stays 0.
    if (st().RecordBufferSize < 0) st().RecordBufferSize = kDefaultRecordBufferSize;
    st().SoftwareMode = ini::readInt(iniPath_, "Configuration", "Software", 1) == 1;
    // A missing key leaves the monitor on; any value but 1 turns it off.
    const bool monitorSaved = ini::readString(iniPath_, "Monitor", "Status", "\x01") != "\x01";
    st().MonitorOn = !monitorSaved || ini::readInt(iniPath_, "Monitor", "Status", 0) == 1;
    showControls();
    st().NonEnglishText = ini::readInt(iniPath_, kNonEnglishSection, kNonEnglishKey, 0) == 1;
    st().LyricEncoding = readLyricEncoding(iniPath_);
}

void TQuillon::readShowSettings() {
    // The "\x01" default tells a missing key from a stored value; when the key is missing,
    // MidiPreference keeps what it held.
    const std::string midi = ini::readString(iniPath_, "Preferences", "Midi", "\x01");
    const int wizard = ini::readInt(iniPath_, "Configuration", "RunConfigWizard", 1);
    // This must follow the read above: written first, the 0 would be read back and the wizard
    // would never be due. A missing key counts as 1, so the first show asks for the wizard and the
    // next one reads 0.
    ini::writeString(iniPath_, "Configuration", "RunConfigWizard", "0");
    if (midi != "\x01") st().MidiPreference = ini::readInt(iniPath_, "Preferences", "Midi", 0) == 1;
    if (wizard == 1) st().ConfigWizardDue = true;
    update();
}

void TQuillon::writeCloseSettings() {
    // A size of 0 leaves the key as it stands in the file, so the next start reads the earlier
    // size or, without one, 4096.
    if (st().RecordBufferSize != 0)
        ini::writeString(iniPath_, "Configuration", kBufferSizeKey, std::to_string(st().RecordBufferSize));
    ini::writeString(iniPath_, "Configuration", "Software", st().SoftwareMode ? "1" : "0");
    ini::writeString(iniPath_, "Monitor", "Status", st().MonitorOn ? "1" : "0");
    ini::writeString(iniPath_, kNonEnglishSection, kNonEnglishKey, st().NonEnglishText ? "1" : "0");
    ini::writeString(iniPath_, kNonEnglishSection, kLyricEncodingKey, st().LyricEncoding);
}

void TQuillon::AboutQuillon1Click() {
    TAboutQuillon about(this);
    about.exec();
}

}  // namespace lyrovia::gui
