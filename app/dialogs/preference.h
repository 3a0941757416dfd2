// The preferences window: the playback and recording devices, the voice processing mode, the vocal
// synchronisation, the temporary folder, the lyrics' characters and encoding, and the MIDI synthesizer.
// Made each time it is opened: its making applies the saved devices. Device choices take effect on OK; a
// changed device also asks for a restart. GUI thread only.
#pragma once

#include "app/preferences/device_settings.h"
#include "platform/messages/messages.h"

#include <QDialog>

#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace lyrovia::gui {

struct MainWindowState;

// What the window asks of the main window.
class PreferenceHost {
public:
    virtual ~PreferenceHost() = default;
    // The settings kept with the main window's: the non-English flag, the lyric encoding, the processing
    // mode; and whether a song plays or records.
    virtual MainWindowState& preferenceState() = 0;
    // The processing mode window (which also marks the mode as chosen).
    virtual void chooseProcessingMode() = 0;
    // The vocal synchronisation window, for the file open.
    virtual void showOffsetForm() = 0;
    // Makes the microphone the recording source of the recording device.
    virtual void selectMicrophone() = 0;
    virtual messages::Handle messageOwner() const = 0;
};

class TPreference : public QDialog {
    Q_OBJECT

public:
    explicit TPreference(PreferenceHost& host, QWidget* owner = nullptr);

    void OkBtnClick();
    void CancelBtnClick();
    // The temporary folder: the system's, or one the user chooses.
    void Button1Click();
    void ChangeTempLocButtonClick();
    void ProcessButtonClick();
    void OffsetButtonClick();
    void MidiDeviceSelectButtonClick();

    // The devices in the lists (each list ends with its default entry).
    const std::vector<DeviceEntry>& inputEntries() const { return inputs_; }
    const std::vector<DeviceEntry>& outputEntries() const { return outputs_; }

    QTabWidget* PreferencesTabs = nullptr;
    QComboBox* OutputDevicesComboBox = nullptr;
    QComboBox* InputDevicesComboBox = nullptr;
    QLineEdit* ModeDisplayBox = nullptr;
    QPushButton* ProcessButton = nullptr;
    QPushButton* OffsetButton = nullptr;
    QLineEdit* TempFileLocEdit = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* ChangeTempLocButton = nullptr;
    QCheckBox* CharacterCheckBox = nullptr;
    QComboBox* EncodingComboBox = nullptr;
    QPushButton* MidiDeviceSelectButton = nullptr;
    QPushButton *OkBtn = nullptr, *CancelBtn = nullptr, *HelpBtn = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildDevicesTab();
    void buildProcessingTab();
    void buildSynchronizationTab();
    void buildTempFilesTab();
    void buildMiscTab();
    void fillDeviceList(QComboBox* box, const std::vector<DeviceEntry>& entries, int device);
    void showMode();

    PreferenceHost& host_;
    std::vector<DeviceEntry> inputs_, outputs_;
    int input_ = -1, output_ = -1;
    // What the window showed when it opened: Cancel puts the flag back; a changed device asks for a
    // restart; a changed folder is stored.
    bool rememberedNonEnglish_ = false;
    QString rememberedInput_, rememberedOutput_, rememberedFolder_;
};

}  // namespace lyrovia::gui
