// The instrument dialog of a channel strip: the channel's current instrument, the 128 General MIDI
// instruments to choose from (the playing song takes each one at once), Restore Original, OK and Cancel.
// What each choice does is the session's; this window shows the dialog and hands it the singer's choices.
// GUI thread only.
#pragma once

#include "app/session/song_session.h"

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace lyrovia::gui {

class TAboutBox : public QDialog {
    Q_OBJECT

public:
    // The dialog of one channel, opened as session's dialog says; it records the choices in dialog.
    TAboutBox(SongSession& session, InstrumentDialog& dialog, QWidget* parent = nullptr);

    void ComboBox1Change(int index);
    void OkClick();
    void DefaultClick();

    QGroupBox* GroupBox1 = nullptr;
    QLabel* CurrentLabel = nullptr;
    QLineEdit* Memo1 = nullptr;
    QLabel* NewLabel = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QPushButton* Ok = nullptr;
    QPushButton* Button1 = nullptr;  // Cancel
    QPushButton* Default = nullptr;  // Restore Original

protected:
    // Cancel, Escape and the window's close button.
    void reject() override;

private:
    // Selects program in the list without counting as the singer's choice (-1 or 255: no selection).
    void select(int program);

    SongSession& session_;
    InstrumentDialog& dialog_;
};

}  // namespace lyrovia::gui
