// The row of OK, Cancel and Help! buttons at the bottom right of the settings windows. Help! stays off
// until the help pages come.
#pragma once

class QDialog;
class QHBoxLayout;
class QPushButton;

namespace lyrovia::gui {

// OK accepts the dialog and Cancel rejects it (connect more to them as needed); OK is the default button.
QHBoxLayout* buttonRow(QDialog& dialog, QPushButton*& ok, QPushButton*& cancel, QPushButton*& help,
                       const char* okText, const char* cancelText, const char* helpText);

}  // namespace lyrovia::gui
