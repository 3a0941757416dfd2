// The row of OK, Cancel and Help! buttons at the bottom right of the settings windows.
#pragma once

#include <functional>

class QDialog;
class QHBoxLayout;
class QPushButton;

namespace lyrovia::gui {

// OK accepts the dialog and Cancel rejects it (connect more to them as needed); OK is the default button.
// Help! shows the window's help (onHelp).
QHBoxLayout* buttonRow(QDialog& dialog, QPushButton*& ok, QPushButton*& cancel, QPushButton*& help,
                       const char* okText, const char* cancelText, const char* helpText,
                       std::function<void()> onHelp);

}  // namespace lyrovia::gui
