#include "app/services/temp_space.h"

#include "app/preferences/temp_folder.h"
#include "app/services/prompt_service.h"
#include "app/services/termination.h"
#include "platform/fs/fs.h"

namespace lyrovia::gui {
namespace {

constexpr const char* kLowSpaceQuestion =
    "You do not have enough space free for temporary files. It is strongly recommended that you free "
    "enough space on the drive.\r\n\r\nPress retry to try again.\r\n\r\nPress cancel to set a different "
    "directory for temp files.";
constexpr const char* kChangeFolderNotice = "Please change the program temporary folder.\r\n"
                                            "                                   or\r\n"
                                            "Free disk space on the existing temporary folder path.";

}  // namespace

bool CheckTempSpace() {
    const auto free = fs::freeSpace(GetTempFolder());
    return !free || *free >= kRequiredTempSpace;
}

bool EnsureTempSpace(messages::Handle owner) {
    for (;;) {
        if (programTerminating()) return false;
        if (CheckTempSpace()) return true;
        if (ask(owner, kLowSpaceQuestion, messages::MB_RETRYCANCEL | messages::MB_ICONQUESTION) !=
            messages::IDRETRY)
            break;
    }
    ask(owner, kChangeFolderNotice, messages::MB_ICONINFORMATION);
    const std::string folder = prompts().chooseFolder(kTempFolderChooserTitle, GetTempFolder());
    if (!folder.empty()) SetTempFolderSetting(folder);
    terminateProgram();
    return false;
}

}  // namespace lyrovia::gui
