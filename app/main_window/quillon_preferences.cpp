// The main window and its preferences: the window itself, and what it opens through this one.
#include "app/main_window/quillon.h"

namespace lyrovia::gui {

void TQuillon::PreferencesClick() {
    TPreference form(*this, this);
    form.exec();
    // The lyrics' characters may read differently now.
    relayLyrics();
    showControls();
}

void TQuillon::showOffsetForm() {
    OffsetForm->setOpenFile(st().SongPath);
    OffsetForm->exec();
}

}  // namespace lyrovia::gui
