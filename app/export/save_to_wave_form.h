// The export window: the song rendered silently by the engine into a wave file, the performance's voice
// converted to the engine's format meanwhile, and the two mixed into the file the user chose; a song
// without a voice renders straight into that file. An MP3 export makes that wave as a temporary file and
// hands it to the conversion window, which encodes it into the MP3 the user chose. A 500 ms timer drives the
// flow and moves the bars; Cancel (or closing the window) abandons it after a question and leaves neither the
// target nor a temporary file. GUI thread only.
#pragma once

#include "app/export/export_host.h"
#include "platform/audio/device_service.h"

#include <QDialog>
#include <QTimer>

#include <string>

class QLabel;
class QProgressBar;
class QPushButton;

namespace lyrovia::gui {

class TSaveToWaveForm : public QDialog {
    Q_OBJECT

public:
    explicit TSaveToWaveForm(ExportHost& host, QWidget* parent = nullptr);
    ~TSaveToWaveForm() override;

    // Asks for the target, starts the render and shows the window modally until the export ends.
    // voiceFile empty: the song alone.
    void Export(const std::string& songFile, const std::string& voiceFile, bool isMp3);

    QLabel *Label1 = nullptr, *FileNameLabel = nullptr, *ProgLabel = nullptr, *ProgLabel2 = nullptr;
    QProgressBar *SaveWaveProg = nullptr, *SaveWaveProg2 = nullptr;
    QPushButton* CancelButton = nullptr;
    QTimer SaveAsWaveTimer;

    bool failed() const { return Failed; }

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void FormCreate();
    void SaveAsWaveTimerTimer();
    void CancelButtonClick();
    bool mixingTick();
    bool renderingTick();
    void conversionTick();
    void failure(const std::string& message);
    void finish();
    // The wave is complete: the conversion window encodes it, then the MP3 export ends.
    void encodeMp3();
    void mp3Finish();
    // The file the user chose: the wave, or the MP3.
    const std::string& target();
    void setDone();
    // The window is not shown (or no longer): the flow's temporary files and its flag go.
    void dropTemporaries();
    // The button still reads "&Cancel": the export is under way.
    bool working() const;

    ExportHost& host_;
    std::string SongFile, VoiceSource, RenderFile, VoiceFile;
    bool HasVoice = false, IsMp3 = false, Rendering = false, ConvertingVoice = false, Mixing = false,
         Running = false, Closed = false, Failed = false, TargetChosen = false, Mp3Cancelled = false,
         EncodingStarted = false;
    audio::service::ConversionHandle ConversionHandle = 0;
    ZEL_MIX_HANDLE MixingHandle = nullptr;
};

}  // namespace lyrovia::gui
