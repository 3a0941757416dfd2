// The lyrics panel's three layouts: normal size (every player control and the channel strips), maximised
// within the window (no strips) and full screen (the lyrics alone), with the size buttons that choose
// them and the window manager's maximise, which leads to full screen as well.
#include "app/main_window/quillon.h"

#include "app/controls/skin.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindowStateChangeEvent>

namespace lyrovia::gui {
namespace {
WindowBounds boundsOf(const QRect& r) { return {r.left(), r.top(), r.width(), r.height()}; }
QRect rectOf(const WindowBounds& b) { return {b.left, b.top, b.width, b.height}; }
}  // namespace

void TQuillon::initLayouts() {
    st().Layout = LyricsLayout::Normal;
    showControls();
    updateStripsPlace();
    st().SavedBounds = boundsOf(geometry());
    layout()->activate();
    st().NormalLyricsHeight = ui_.LyricPanel->height();
}

void TQuillon::SmallButtonClick() {
    if (ui_.SmallButton->ownEnabled()) showLayout(LyricsLayout::Normal);
}

void TQuillon::MediumButtonClick() {
    if (ui_.MediumButton->ownEnabled()) showLayout(LyricsLayout::Maximized);
}

void TQuillon::LargeButtonClick() {
    if (ui_.LargeButton->ownEnabled()) showLayout(LyricsLayout::FullScreen);
}

void TQuillon::showLayout(LyricsLayout layout) {
    if (layout == LyricsLayout::FullScreen) {
        enterFullScreen();
        return;
    }
    // A layout the singer picks ends a full screen the window manager started.
    st().MaximizedBySystem = false;
    ui_.PlayerControls->show();
    if (st().FullScreen) leaveFullScreen();
    st().Layout = layout;
    showControls();
    updateStripsPlace();
    this->layout()->activate();
    st().NormalLyricsHeight = ui_.LyricPanel->height();
    relayLyrics();
}

void TQuillon::enterFullScreen() {
    ui_.PlayerControls->hide();
    ui_.Panel5->hide();
    if (!st().FullScreen) {
        st().SavedBounds = boundsOf(isMaximized() ? normalGeometry() : geometry());
        st().LayoutBeforeFullScreen = st().Layout;
    }
    for (QMenu* m : {ui_.File1, ui_.Lyrics1, ui_.Help})
        m->menuAction()->setVisible(false);
    st().FullScreen = true;
    centralWidget()->layout()->setContentsMargins(0, 0, 0, 0);
    st().Layout = LyricsLayout::FullScreen;
    showControls();
    const Qt::WindowStates others = windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized);
    setWindowState(others | Qt::WindowFullScreen);
    layout()->activate();
    relayLyrics();
}

void TQuillon::leaveFullScreen() {
    setWindowState(windowState() & ~(Qt::WindowFullScreen | Qt::WindowMaximized));
    if (st().SavedBounds.valid()) setGeometry(rectOf(st().SavedBounds));
    for (QMenu* m : {ui_.File1, ui_.Lyrics1, ui_.Help})
        m->menuAction()->setVisible(true);
    centralWidget()->layout()->setContentsMargins(kChromeMargin, kChromeMargin, kChromeMargin, kChromeMargin);
    st().FullScreen = false;
}

void TQuillon::restoreAfterSystemMaximize() { showLayout(st().LayoutBeforeSystem); }

// The strips show in normal size only, and only when there are any.
void TQuillon::updateStripsPlace() {
    const bool strips = !ui_.Panel5->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).isEmpty();
    ui_.Panel5->setVisible(strips && st().Layout == LyricsLayout::Normal);
}

void TQuillon::relayLyrics() {
    if (!st().SongLoaded) return;
    ui_.LyricBox1->SetLyrics(st().LyricList, false);
    // The new layout starts at the top; a song under way goes straight back to its line.
    if (st().Playing || st().Paused) ui_.LyricBox1->setTickCount(st().LastLyricTick);
}

void TQuillon::changeEvent(QEvent* e) {
    QMainWindow::changeEvent(e);
    if (e->type() != QEvent::WindowStateChange) return;
    const Qt::WindowStates before = static_cast<QWindowStateChangeEvent*>(e)->oldState();
    const Qt::WindowStates now = windowState();
    const bool maximized = now.testFlag(Qt::WindowMaximized) && !before.testFlag(Qt::WindowMaximized);
    if (maximized && !st().FullScreen && !st().MaximizedBySystem && st().Layout != LyricsLayout::FullScreen) {
        st().MaximizedBySystem = true;
        st().LayoutBeforeSystem = st().Layout;
        // Changed once the window manager's own change has been delivered, not from inside it.
        QTimer::singleShot(0, this, [this] {
            if (st().MaximizedBySystem && !st().FullScreen) enterFullScreen();
        });
        return;
    }
    // The window manager can end a full screen the singer chose (a keyboard shortcut, a restore button):
    // the controls and menus hidden for it come back with the layout from before. Its maximise of a full
    // screen window is its own and changes no layout.
    const Qt::WindowStates sized = Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized;
    if (st().FullScreen && !st().MaximizedBySystem && before.testFlag(Qt::WindowFullScreen) &&
        !(now & sized)) {
        QTimer::singleShot(0, this, [this] {
            if (st().FullScreen && !st().MaximizedBySystem &&
                !(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)))
                showLayout(st().LayoutBeforeFullScreen);
        });
        return;
    }
    if (st().MaximizedBySystem && !(now & sized) && (before & sized)) {
        QTimer::singleShot(0, this, [this] {
            if (st().MaximizedBySystem && !(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
                restoreAfterSystemMaximize();
        });
    }
}

void TQuillon::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape && st().MaximizedBySystem && st().Playing) {
        StopButtonClick();
        showLayout(LyricsLayout::Normal);
        e->accept();
        return;
    }
    QMainWindow::keyPressEvent(e);
}

bool TQuillon::eventFilter(QObject* watched, QEvent* e) {
    if (watched == ui_.Panel5 && (e->type() == QEvent::ChildAdded || e->type() == QEvent::ChildRemoved))
        updateStripsPlace();
    if (watched == ui_.LyricBox1 && e->type() == QEvent::Resize && ui_.LyricBox1->width() != lyricsWidth_) {
        lyricsWidth_ = ui_.LyricBox1->width();
        relayLyrics();
    }
    return QMainWindow::eventFilter(watched, e);
}

}  // namespace lyrovia::gui
