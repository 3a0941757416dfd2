#include "app/services/program_entry.h"

#include "app/controls/skin.h"
#include "app/main_window/quillon.h"
#include "app/services/engine_library.h"
#include "app/services/program_folder.h"
#include "app/services/prompt_service.h"
#include "app/services/temp_files.h"
#include "app/services/termination.h"
#include "app/services/web_pages.h"
#include "platform/audio/device_service.h"
#include "platform/instance/single_instance.h"
#include "platform/process/stop_signals.h"

#include <QApplication>

namespace lyrovia::gui {
namespace {

using messages::IDYES;
using messages::MB_ICONERROR;
using messages::MB_ICONQUESTION;
using messages::MB_YESNO;

constexpr std::uint32_t kRequiredRuntime = 0x80000;

}  // namespace

void setUpApplication(QApplication& app) {
    QApplication::setApplicationName("Lyrovia");
    // Matches the installed .desktop file, so the desktop shows our icon and name for the window.
    QGuiApplication::setDesktopFileName("org.lyrovia.lyrovia");
    skin::applyChromeStyle(app);
}

bool checkSoundAndEngine(const std::string& folder) {
    if (audio::service::GetNumberOfOutputDevices() == 0) {
        ask(0, "No Audio output device found, Please make sure your soundcard is working properly.",
            MB_ICONERROR);
        return false;
    }
    if (!LoadEngineLibrary(folder)) {
        ask(0, engineLoadFailureText(folder), MB_ICONERROR);
        return false;
    }
    return checkRuntimeVersion();
}

bool checkRuntimeVersion() {
    ZEL_BOOL ok = 0;
    if (engine().zelCheckDirectXVersion(kRequiredRuntime, &ok) != ZEL_OK) {
        const int answer =
            ask(0,
                "Failed to query DirectX version, DirectX 8.0 or later is not properly installed "
                "on your system\r\nDo you want to run Tolvane Lyrovia anyway ?",
                MB_YESNO | MB_ICONQUESTION);
        return answer == IDYES;
    }
    if (!ok) {
        ask(0,
            "Tolvane Lyrovia requires DirectX 8.0 or later to run, please download and Install the latest "
            "DirectX "
            "version",
            MB_ICONERROR);
        prompts().openWebPage(webPageAddress(kRuntimeDownloadPage));
        return false;
    }
    return true;
}

int runProgram(const std::string& commandLineFile) {
    // Held for the whole run: its existence is what tells a later copy that we are here.
    instance::InstanceLock lock(instance::kInstanceMutexName);
    if (!lock.isFirst()) {
        if (!commandLineFile.empty())
            instance::handToFirstInstance(instance::kMainWindowClass, commandLineFile);
        return 0;
    }
    // A desktop logging out, or Ctrl+C in a terminal, ends the program as Quit does, without questions.
    StopSignalWatch stopSignals;
    // The only copy running: what a killed run left in the temporary folders is nobody's any more.
    RemoveLeftTempFiles();
    // Ended by a signal, the exit status says so, as a shell shows one.
    auto ended = [](int code) {
        const int signal = programStopSignal();
        return signal ? process::exitStatusFor(signal) : code;
    };
    if (!checkSoundAndEngine(programFolder())) return ended(1);
    int code = 0;
    {
        TQuillon window(commandLineFile, nullptr, true);
        stopSignals.setEnding([&window] { window.EndOnSignal(); });
        // A program told to end while its window was being made or first shown never enters the loop.
        if (!programTerminating()) window.show();
        if (!programTerminating()) code = QApplication::exec();
        stopSignals.setEnding({});
    }
    UnloadEngineLibrary();
    return ended(code);
}

}  // namespace lyrovia::gui
