// The burn window: a list of wave and MP3 files for an audio CD, or of any files for a data CD, kept in
// burn list files, previewed, and burnt through the burn library to the recorder chosen here (a CD
// writer or an image recorder) while the progress window follows the burn. The main window binds the
// burn library before it makes this window. GUI thread only.
#pragma once

#include "app/burn/burn_rules.h"
#include "platform/messages/messages.h"

#include <QDialog>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QMenuBar;
class QPushButton;
class QRadioButton;
class QTreeWidget;

namespace lyrovia::gui {

class BurnPreview;
class TEnterVolumeLabelForm;
class TOKBottomDlg;

// What a row of the list stands for (kept with the row).
struct TBurnItemInfo {
    std::string path;
    std::string name;    // the file name (audio) or the name it takes on the disc (data)
    std::int64_t value;  // length in milliseconds (audio) or size in bytes (data)
};

// A recorder of the recorder list.
struct TEnumDeviceData {
    std::string vendor, product, path;
};

class TZELBurnForm : public QDialog {
    Q_OBJECT

public:
    explicit TZELBurnForm(messages::Handle owner, QWidget* parent = nullptr);
    ~TZELBurnForm() override;

    // A file to put in the list first when the window shows (the last exported wave or MP3).
    void AddFirstFile(const std::string& path) { firstFile_ = path; }

    void AddTrackButtonClick();
    void RemoveTrackButtonClick();
    void ClearButtonClick();
    void OpenButtonClick();
    void SaveButtonClick();
    void BurnToCDButtonClick();
    void CancelButtonClick();
    void PreviewButtonClick();
    void StopButtonClick();
    void OnSelPreviewCheckClick();
    void radioAudioCDClick();
    void radioDataCDClick();
    void MultisessionCheckClick();
    void CheckFreeSpaceButtonClick();
    void comboDevicesChange();

    burnwindow::DiscMode mode() const { return mode_; }
    const std::vector<TBurnItemInfo>& rows() const { return rows_; }
    std::int64_t total() const;
    const std::vector<TEnumDeviceData>& recorders() const { return recorders_; }
    const BurnPreview& preview() const { return *preview_; }
    TOKBottomDlg& speedWindow() { return *speedWindow_; }

    QLabel *Label2 = nullptr, *UserHelpMsgLabel = nullptr, *RecorderLabel = nullptr;
    QComboBox* comboDevices = nullptr;
    QPushButton* CheckFreeSpaceButton = nullptr;
    QLabel *FreeSpaceInfoPanel = nullptr, *TimePanel = nullptr;
    QTreeWidget* TrackList = nullptr;
    QPushButton *AddTrackButton = nullptr, *RemoveTrackButton = nullptr, *ClearButton = nullptr;
    QPushButton *OpenButton = nullptr, *SaveButton = nullptr, *BurnToCDButton = nullptr,
                *CancelButton = nullptr;
    QGroupBox* PlaybackGroup = nullptr;
    QPushButton *PreviewButton = nullptr, *StopButton = nullptr;
    QCheckBox* OnSelPreviewCheck = nullptr;
    QRadioButton *radioAudioCD = nullptr, *radioDataCD = nullptr;
    QCheckBox* MultisessionCheck = nullptr;
    QMenuBar* MainMenu = nullptr;
    QAction *ClearBurnList1 = nullptr, *OpenBurnList1 = nullptr, *SaveBurnList1 = nullptr, *Exit1 = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void buildUi();
    void FormCreate();
    void FormShow();
    void FillRecorderList();
    int say(const std::string& text, unsigned flags);

    // Adds paths in order as the mode allows, asking what the rules ask; stops where the user says so.
    void addFiles(const std::vector<std::string>& paths);
    // One file; false when the adding stops here.
    bool addFile(const std::string& path, bool moreFollow);
    bool isListed(const std::string& path) const;
    std::string discNameFor(const std::string& path);
    std::int64_t trackLength(const std::string& path);
    void appendRow(TBurnItemInfo row);
    void clearList();
    // Puts the files of a burn list in the list (what the mode does not take, and missing files, are left
    // out and reported).
    void loadPaths(const std::vector<std::string>& paths);
    std::vector<std::string> listedPaths() const;
    bool saveListAs();
    void showTotal(bool afterAdding);
    void updateRowButtons();
    void switchMode(burnwindow::DiscMode mode);
    void onSelection();
    std::string selectedPath() const;

    // The free-space check of a data disc; true when the burn may go on.
    bool CheckFreeSpace();
    // The burn itself once the checks have passed: the burn thread and the progress window.
    void burn(const std::vector<std::string>& files, int speed);
    void joinBurn();

    messages::Handle owner_;
    burnwindow::DiscMode mode_ = burnwindow::DiscMode::Audio;
    std::vector<TBurnItemInfo> rows_;
    std::vector<TEnumDeviceData> recorders_;
    std::string firstFile_;
    std::unique_ptr<TOKBottomDlg> speedWindow_;
    std::unique_ptr<TEnterVolumeLabelForm> labelWindow_;
    BurnPreview* preview_ = nullptr;
    std::thread burnThread_;
    std::atomic<bool> burnReturned_{false};
    bool burnInProgress_ = false;
    bool switching_ = false;
};

}  // namespace lyrovia::gui
