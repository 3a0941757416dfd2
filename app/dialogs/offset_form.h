// The vocal synchronisation window: where the voice of a performance starts against its song (steps of
// 300 ms) and how far it is moved besides the song's time when the song is rewound, forwarded or moved
// with the progress slider. The settings follow the performance open in the main window, or serve every
// performance alike. GUI thread only.
#pragma once

#include "app/services/sync_settings.h"

#include <QDialog>

#include <functional>
#include <string>

class QCheckBox;
class QPushButton;
class QSlider;

namespace lyrovia::gui {

class TOffsetForm : public QDialog {
    Q_OBJECT

public:
    // iniFile: the program's INI file, which holds each performance's section.
    explicit TOffsetForm(std::string iniFile, QWidget* owner = nullptr);

    // The file open in the main window (empty: none); its settings are read when the window shows.
    void setOpenFile(const std::string& path) { openFile_ = path; }
    // Reads the open file's settings into the sliders (a value that cannot be read is told and counts as
    // 0) and applies them. False when one could not be read.
    bool loadSettings();
    // Stores the sliders for the open file, or for all performances, and applies them (Apply, and the
    // main window closing a song).
    void saveSettings();
    // The sliders and the adjustment back to 0, as a song without settings starts.
    void resetSliders();

    // The playback-start offset (the first slider's position) and the rewind/forward adjustment in force.
    int vocalOffset() const;
    int rewindAdjust() const { return adjust_; }
    bool syncOn() const { return SyncSliders{vocalOffset(), adjust_}.on(); }
    // Told the offset and the adjustment whenever either changes.
    std::function<void(int offset, int adjust)> onOffsets;

    void ResetButtonClick();
    void OKButtonClick();
    void CancelButtonClick();
    void UseSameForAllCheckClick();

    QSlider* PlaybackDistanceSlider = nullptr;
    QSlider* ForwardAndRewindAdjustSlider = nullptr;
    QPushButton* ResetButton = nullptr;
    QCheckBox* UseSameForAllCheck = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QPushButton* HelpButton = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    void setSliders(const SyncSliders& s);
    void tell();

    std::string ini_;
    std::string openFile_;
    int adjust_ = 0;
    SyncSliders remembered_;
};

}  // namespace lyrovia::gui
