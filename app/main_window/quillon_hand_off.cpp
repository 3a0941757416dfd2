// A second copy of the program hands its file to this one. The hand-off arrives as a window message, so
// it can be delivered inside the message loops that a running file command's questions and notices run;
// loading another song there would pull the song out from under that command. It waits instead until
// the command has finished.
#include "app/main_window/quillon.h"
#include "platform/instance/atom_table.h"

namespace lyrovia::gui {

TQuillon::FileCommandScope::FileCommandScope(TQuillon& window) : window_(window) {
    ++window_.fileCommandDepth_;
}

TQuillon::FileCommandScope::~FileCommandScope() {
    if (--window_.fileCommandDepth_ > 0 || window_.handOffs_.empty()) return;
    // Through the window's queue, so that the finished command has returned before the file opens.
    QMetaObject::invokeMethod(
        &window_, [w = &window_] { w->openHandedSong(); }, Qt::QueuedConnection);
}

void TQuillon::openSongMessage(messages::WParam atom) {
    const auto name = instance::atomName(static_cast<instance::Atom>(atom));
    instance::deleteAtom(static_cast<instance::Atom>(atom));
    if (!name || name->empty()) return;
    handOffs_.push_back(*name);
    openHandedSong();
}

void TQuillon::openHandedSong() {
    if (fileCommandDepth_ > 0 || handOffs_.empty()) return;
    FileCommandScope command(*this);
    const std::string name = handOffs_.front();
    handOffs_.pop_front();
    // The sender cannot raise our window on every desktop, so we do it ourselves. Only a minimised window
    // changes state: a full screen or maximised one stays in the layout the singer chose.
    if (isMinimized()) setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
    StopEngine();
    RefreshRecentFiles("");
    if (CloseSong()) LoadSong(name);
}

}  // namespace lyrovia::gui
