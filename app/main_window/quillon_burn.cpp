// The main window's Burn command: binds the burn library once, offers to export the song first when
// nothing was exported, and shows the burn window with the exported file in its list.
#include "app/dialogs/zel_burn_form.h"
#include "app/main_window/quillon.h"
#include "app/services/burn_library.h"
#include "app/services/prompt_service.h"
#include "app/services/temp_space.h"
#include "app/services/web_pages.h"
#include "platform/fs/fs.h"

namespace lyrovia::gui {

void TQuillon::BurnCDFileMenuClick() {
    if (burnWindowOpen_ || st().Playing || !ui_.BurnCDFileMenu->isEnabled()) return;
    if (!EnsureTempSpace(handle_)) return;
    if (!BindBurnLibraries()) {
        prompts().openWebPage(webPageAddress(kCdBurningPluginPage));
        ask(handle_, "Please download the CD burning plugin from the Tolvane website",
            messages::MB_ICONERROR);
        ask(handle_, "Failed to Initialize Burn Interface", messages::MB_ICONERROR);
        return;
    }
    burnWindowOpen_ = true;
    TZELBurnForm form(handle_, this);
    const std::string& wave = st().ExportedWavePath;
    const std::string& mp3 = st().ExportedMp3Path;
    if (!fs::fileExists(wave) && !fs::fileExists(mp3) && fs::fileExists(st().LastOpenedPath) &&
        !fs::isDirectory(st().LastOpenedPath) &&
        ask(handle_, "Do you want Convert the file " + st().LastOpenedPath + " to wave?",
            messages::MB_YESNO | messages::MB_ICONQUESTION) == messages::IDYES)
        SaveAsWaveMenuClick();
    if (fs::fileExists(wave))
        form.AddFirstFile(wave);
    else if (fs::fileExists(mp3))
        form.AddFirstFile(mp3);
    form.exec();
    burnWindowOpen_ = false;
    showControls();
}

}  // namespace lyrovia::gui
