// The instrument dialog of a channel strip: the channel's current instrument, the 128 General MIDI
// instruments to choose from (the playing song takes each one at once), Restore Original, OK and Cancel.
// What each choice does is the session's; this window shows the dialog and hands it the singer's choices.
// The same window tells of a performance's voice: "Performance" and OK, nothing to choose. GUI thread only.
#pragma once

#include "app/session/song_session.h"

#include <QDialog>

#include <memory>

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
    // The voice's window: the current line reads "Performance" (greyed), the list, Restore Original and
    // Cancel are not there, and OK only closes it.
    static std::unique_ptr<TAboutBox> forVoice(QWidget* parent = nullptr);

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
    explicit TAboutBox(QWidget* parent);
    // Selects program in the list without counting as the singer's choice (-1 or 255: no selection).
    void select(int program);

    // The channel's session and dialog; none for the voice.
    SongSession* session_ = nullptr;
    InstrumentDialog* dialog_ = nullptr;
};

}  // namespace lyrovia::gui
