// The MIDI device window: the synthesizer the songs play on (our software synthesizer and the soundfont
// it plays) and the choice of soundfont: the system's default, one of the soundfonts installed, or a file
// the user picks. The choice is kept in the settings on OK and plays from the next song. GUI thread only.
#pragma once

#include <QDialog>

#include <string>

class QComboBox;
class QLabel;
class QPushButton;

namespace lyrovia::gui {

// The synthesizer's entry: its name and the soundfont it plays now ("FluidSynth ... - FluidR3_GM.sf2").
std::string synthesizerEntry();
// What to tell the user when the soundfont chosen in the settings cannot be played (the default plays
// instead); empty when it can, or when none is chosen.
std::string unusableSoundfontMessage();

class TMidiOutDeviceSelectForm : public QDialog {
    Q_OBJECT

public:
    explicit TMidiOutDeviceSelectForm(QWidget* owner = nullptr);

    // The soundfont chosen in the list (empty: the default).
    std::string chosenSoundfont() const;
    // Lets the user pick a soundfont file; one that is not a soundfont is refused with a message.
    void SoundfontFileButtonClick();
    void OkButtonClick();

    QComboBox* MidiOutDeviceBox = nullptr;
    QComboBox* SoundfontComboBox = nullptr;
    QPushButton* SoundfontFileButton = nullptr;
    QPushButton *OkButton = nullptr, *CancelButton = nullptr, *HelpButton = nullptr;

private:
    // Selects path's entry, adding it when the list lacks it.
    void selectSoundfont(const std::string& path);
};

}  // namespace lyrovia::gui
