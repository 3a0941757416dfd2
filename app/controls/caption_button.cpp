/*
 * Gives a captioned button its accelerator, state pictures and keyboard clicks. setCaption()
 * registers the caption's mnemonic with Qt, which reports it back through event(); that path and
 * the Return, Enter and Space keys all end in keyClick().
 */
#include "app/controls/caption_button.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QShortcutEvent>

namespace lyrovia::gui {

CaptionButton::CaptionButton(QWidget* parent) : QWidget(parent) { setFocusPolicy(Qt::StrongFocus); }

void CaptionButton::setCaption(const QString& text) {
    caption_ = text;
    // The old mnemonic must go first, or its key would keep reaching the button; an id of 0 means
    // none is held.
    if (shortcutId_) releaseShortcut(shortcutId_);
    shortcutId_ = 0;
    // Where mnemonics are enabled "&Play" yields Alt+P; a caption without an ampersand yields an
    // empty sequence.
    const QKeySequence accelerator = QKeySequence::mnemonic(text);
    if (!accelerator.isEmpty()) shortcutId_ = grabShortcut(accelerator);
    update();
}

void CaptionButton::setGlyph(const QPixmap& picture) {
    glyph_ = picture;
    update();
}

void CaptionButton::setUpImage(const QPixmap& picture) {
    upImage_ = picture;
    update();
}

void CaptionButton::setDownImage(const QPixmap& picture) {
    downImage_ = picture;
    update();
}

void CaptionButton::setDisImage(const QPixmap& picture) {
    disImage_ = picture;
    update();
}

void CaptionButton::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space) {
        keyClick();
        return;
    }
    // The base class ignores keys it has no use for, so they travel on to the parent.
    QWidget::keyPressEvent(e);
}

bool CaptionButton::event(QEvent* e) {
    if (e->type() == QEvent::Shortcut && static_cast<QShortcutEvent*>(e)->shortcutId() == shortcutId_) {
        // The accelerator counts only while the button can be seen and used (so its parents too).
        if (isVisible() && isEnabled()) keyClick();
        return true;
    }
    return QWidget::event(e);
}

}  // namespace lyrovia::gui
