// The main window and a performance's voice: the vocal synchronisation settings of the file open.
#include "app/main_window/quillon.h"

namespace lyrovia::gui {

// A file opened starts from no synchronisation and takes its own (or the shared) settings.
void TQuillon::loadSyncSettings(const std::string& path) {
    OffsetForm->resetSliders();
    OffsetForm->setOpenFile(path);
    OffsetForm->loadSettings();
}

// The song has been closed: no performance is open to keep settings of its own, the shared ones are kept.
void TQuillon::saveSyncSettings() {
    OffsetForm->setOpenFile(st().SongPath);
    OffsetForm->saveSettings();
}

}  // namespace lyrovia::gui
