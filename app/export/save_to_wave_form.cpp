/*
 * Exports a song to a wave or MP3 file: the engine renders it while a modal window polls the work
 * from a timer. With a recorded voice, the voice is converted to the engine's format alongside the
 * render, and the two files are then mixed into the target. For MP3 the resulting wave is a
 * temporary that the host's conversion window encodes. The flags Rendering, ConvertingVoice and
 * Mixing steer each tick, while Failed, Closed and the button's caption decide what closing asks
 * and deletes. The output paths live in the host and outlast the window.
 */
#include "app/export/save_to_wave_form.h"

#include "app/services/busy_notice.h"
#include "app/services/engine_library.h"
#include "app/services/prompt_service.h"
#include "app/services/temp_files.h"
#include "platform/fs/fs.h"
#include "platform/messages/message_box.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace lyrovia::gui {

namespace {

namespace service = audio::service;

constexpr const char* kCloseQuestion = "Are you sure you want to close this conversion process ?";
constexpr const char* kPrepareFailed = "Failed to prepare the output wave";
// The render has started once the engine's start message has come: a song that never starts is refused.
constexpr int kStartLimitMs = 10000;

// Adds the extension to a bare name and never replaces one: "song" becomes "song.wav", but
// "song.mid" stays as typed.
std::string withExtension(const std::string& name, const char* extension) {
    return fs::extensionOf(name).empty() ? name + extension : name;
}

// An empty path or a missing file is accepted, so the cleanup steps may overlap and run twice over
// the same path.
void deleteIfThere(const std::string& path) {
    if (!path.empty() && fs::fileExists(path)) fs::removeFile(path);
}

}  // namespace

TSaveToWaveForm::TSaveToWaveForm(ExportHost& host, QWidget* parent) : QDialog(parent), host_(host) {
    setWindowTitle("Save As Wave");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowSystemMenuHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(410, 280);
    auto* layout = new QVBoxLayout(this);
    Label1 = new QLabel(
        "Please wait, This process can take several minutes, depending on the size of Music file.", this);
    QFont bold("Arial");
    bold.setBold(true);
    Label1->setFont(bold);
    Label1->setWordWrap(true);
    FileNameLabel = new QLabel(this);
    FileNameLabel->setWordWrap(true);
    ProgLabel = new QLabel(this);
    SaveWaveProg = new QProgressBar(this);
    ProgLabel2 = new QLabel(this);
    SaveWaveProg2 = new QProgressBar(this);
    for (QProgressBar* bar : {SaveWaveProg, SaveWaveProg2}) {
        bar->setRange(0, 100);
        bar->setValue(0);
        bar->setTextVisible(false);
    }
    CancelButton = new QPushButton("&Cancel", this);
    for (QWidget* w : std::initializer_list<QWidget*>{Label1, FileNameLabel, ProgLabel, SaveWaveProg,
                                                      ProgLabel2, SaveWaveProg2, CancelButton})
        layout->addWidget(w);
    connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButtonClick(); });
    // The interval is set here, but the timer first runs when Export has its jobs under way.
    SaveAsWaveTimer.setInterval(500);
    connect(&SaveAsWaveTimer, &QTimer::timeout, this, [this] { SaveAsWaveTimerTimer(); });
    FormCreate();
}

TSaveToWaveForm::~TSaveToWaveForm() {
    // Whatever still runs belongs to this window.
    if (ConversionHandle) service::AbortACMConversion(ConversionHandle);
    if (MixingHandle) engine().zelCloseDownMixing(MixingHandle);
}

// Puts the flags and handles in their idle state without releasing what the handles refer to, so
// it must not run while a conversion or a mix is open.
void TSaveToWaveForm::FormCreate() {
    HasVoice = IsMp3 = Rendering = ConvertingVoice = Mixing = Running = Closed = Failed = false;
    Mp3Cancelled = EncodingStarted = false;
    ConversionHandle = 0;
    MixingHandle = nullptr;
}

// The caption is the state: "&Cancel" means the export may still be abandoned, "&Done" that it has
// ended or failed. finish and closeEvent depend on it, so a change of this text has to be made in
// the constructor as well.
bool TSaveToWaveForm::working() const { return CancelButton->text() == "&Cancel"; }

void TSaveToWaveForm::setDone() { CancelButton->setText("&Done"); }

// The file the user asked for, as named in the error label. In an MP3 export ExportedWave is the
// temporary, so it is not the one to show.
const std::string& TSaveToWaveForm::target() { return IsMp3 ? host_.ExportedMp3() : host_.ExportedWave(); }

// Picks the target, starts the render, starts the voice conversion if there is a voice, then
// blocks in exec until the window closes. The returns before exec leave the button at Done and the
// host's rendering flag down.
void TSaveToWaveForm::Export(const std::string& songFile, const std::string& voiceFile, bool isMp3) {
    Closed = false;
    SongFile = songFile;
    host_.SetRenderingToWave(false);
    IsMp3 = isMp3;
    HasVoice = !voiceFile.empty();
    VoiceSource = voiceFile;
    if (!fs::fileExists(SongFile)) {
        if (host_.SaveAsWaveEnabled())
            ask(host_.handle(), "Please open a file first, then use Export option",
                messages::MB_ICONINFORMATION);
        setDone();
        return;
    }

    // The target: ".wav" (".mp3") added to a name given without an extension; an existing file only with
    // the user's consent.
    setWindowTitle(IsMp3 ? "SaveAs Mp3.." : "SaveAs Wave..");
    const char* filter = IsMp3 ? "Mp3 files (*.mp3)|*.mp3" : "Wave files (*.wav)|*.WAV";
    std::string name;
    for (;;) {
        const auto choice = prompts().saveFileName(fs::folderOf(SongFile), "", filter, 1);
        // An empty name means no file was chosen and ends the export as failed. Refusing to
        // overwrite comes back to this prompt instead.
        if (choice.fileName.empty()) {
            Failed = true;
            setDone();
            return;
        }
        name = withExtension(choice.fileName, IsMp3 ? ".mp3" : ".wav");
        if (fs::fileExists(name) && ask(host_.handle(), "File: " + name + " already exists, Overwrite it?",
                                        messages::MB_YESNO) != messages::IDYES)
            continue;
        break;
    }
    // An MP3 export renders into a temporary wave, encoded into the user's file at the end.
    std::string& OutputFile = host_.ExportedWave();
    if (IsMp3) {
        OutputFile = CreateTempFile("Wzel");
        host_.ExportedMp3() = name;
    } else {
        OutputFile = name;
    }
    // From here ExportedWave names this export's file. Until then it may still hold the wave of an
    // earlier export, which closeEvent would delete on a failure if this flag did not hold it
    // back.
    TargetChosen = true;
    deleteIfThere(OutputFile);

    // While this flag is up, Cancel asks before it ends the export. The exits below lower it again
    // through dropTemporaries.
    host_.SetRenderingToWave(true);
    ShowBusyNotice(IsMp3 ? "Starting Save as Mp3" : "Starting Save as Wave", "Please wait ...");
    bool accepted = false;
    // The mix reads two files and writes a third, so with a voice the render goes to a temporary
    // of its own. Without one the engine writes straight into OutputFile.
    if (HasVoice) {
        RenderFile = CreateTempFile("tzel");
        accepted = !RenderFile.empty() && host_.StartRender(SongFile, RenderFile);
    } else {
        accepted = !OutputFile.empty() && host_.StartRender(SongFile, OutputFile);
    }
    if (accepted) {
        ProgLabel->setText("Waiting MIDI to PCM conversion to start..");
        QElapsedTimer waited;
        waited.start();
        // EnginePlaying turns true on the engine's start message, so events have to be processed
        // while waiting. The flag is read again after the loop, which makes a wait that ran out
        // count as a refusal.
        while (!host_.EnginePlaying() && waited.elapsed() < kStartLimitMs)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        accepted = host_.EnginePlaying();
    }
    HideBusyNotice();
    if (!accepted) {
        failure(kPrepareFailed);
        host_.StopEngine();
        deleteIfThere(OutputFile);
        dropTemporaries();
        return;
    }
    FileNameLabel->setText(QString::fromStdString("Preparing the output file ...\r\n\r\n" + target()));
    Rendering = Running = true;

    if (HasVoice) {
        VoiceFile = CreateTempFile("tzel");
        // The voice is converted to the format the engine reports, so that both inputs of the mix
        // match. The fields are copied one by one because the engine and the converter each have
        // their own structure.
        ZEL_WAVEFORMAT format{};
        engine().zelGetWaveFormat(host_.EngineHandle(), &format);
        WaveFormat target;
        target.formatTag = format.formatTag;
        target.channels = format.channels;
        target.samplesPerSec = format.samplesPerSec;
        target.avgBytesPerSec = format.avgBytesPerSec;
        target.blockAlign = format.blockAlign;
        target.bitsPerSample = format.bitsPerSample;
        ConversionHandle = VoiceFile.empty() ? 0
                                             : service::ACMBeginConvertPCMEx(VoiceSource.c_str(),
                                                                             VoiceFile.c_str(), &target);
        // A temporary file that could not be made gives a zero handle too, so both failures end
        // here.
        if (!ConversionHandle) {
            Rendering = false;
            failure(kPrepareFailed);
            // Nothing will be mixed: the render is of no use either.
            host_.StopEngine();
            deleteIfThere(OutputFile);
            dropTemporaries();
            return;
        }
        ConvertingVoice = true;
    }
    // Started after both jobs, so the first tick finds the flags and handles already set.
    SaveAsWaveTimer.start();
    exec();
    // An MP3 export leaves the window hidden for the conversion window: nothing of its work stays.
    dropTemporaries();
}

// Rendering and voice conversion can both advance in one tick, since renderingTick returns false
// while the engine plays. A phase that returns true has ended the export or failed, and the rest
// of the tick must not run. A mix started by renderingTick is first polled on the next tick, as
// the Mixing test has already passed.
void TSaveToWaveForm::SaveAsWaveTimerTimer() {
    if (!Running) return;
    if (Mixing && mixingTick()) return;
    if (Rendering && renderingTick()) return;
    if (ConvertingVoice) conversionTick();
}

// True when the tick ends here.
bool TSaveToWaveForm::mixingTick() {
    std::int32_t percent = 0;
    const ZEL_RESULT status = engine().zelGetMixingProgress(MixingHandle, &percent);
    // Any status other than done or failed counts as still mixing. The percentage is clamped for
    // the bar, so 104 would show as 100.
    if (status != ZEL_MIX_DONE && status != ZEL_MIX_FAILED) {
        SaveWaveProg2->setValue(std::clamp<int>(percent, 0, 100));
        ProgLabel2->setText(
            QString("Mixing the performance and the Midi... %1 %").arg(SaveWaveProg2->value()));
        return false;
    }
    // Both end states release the mix here. The null handle keeps finish and the destructor from
    // closing it a second time, and the wave is not encoded or reported before the mixer is
    // closed.
    engine().zelCloseDownMixing(MixingHandle);
    MixingHandle = nullptr;
    Mixing = false;
    if (IsMp3) {
        // A failed mix is not encoded: the export ends with its error.
        if (status == ZEL_MIX_FAILED) {
            // failure sets Failed, which makes mp3Finish take its error branch and delete the MP3
            // target. mp3Finish also lowers the rendering flag, so the close that follows asks
            // nothing.
            failure("ERROR: Failed to get mixing status.");
            mp3Finish();
            close();
        } else {
            encodeMp3();
        }
        return true;
    }
    std::string& OutputFile = host_.ExportedWave();
    if (status == ZEL_MIX_FAILED) {
        failure("ERROR: Failed to get mixing status.");
        // What the mixer wrote before it failed is not the performance.
        deleteIfThere(OutputFile);
    }
    Mixing = false;
    SaveWaveProg2->setValue(100);
    ProgLabel2->setText("Mixing the performance and the Midi... 100 %");
    SaveAsWaveTimer.stop();
    setDone();
    // With the flag down and Closed set before close, closeEvent neither asks its question nor
    // calls finish. The result is told after the window has gone.
    host_.SetRenderingToWave(false);
    Closed = true;
    close();
    ask(host_.handle(), Failed ? "No file is saved." : OutputFile + " is saved successfully.",
        messages::MB_ICONINFORMATION);
    return true;
}

bool TSaveToWaveForm::renderingTick() {
    std::int32_t percent = 0;
    engine().zelGetProgress(host_.EngineHandle(), &percent);
    SaveWaveProg->setValue(std::clamp<int>(percent, 0, 100));
    // The end of the song is taken from EnginePlaying and not from the percentage, which is just
    // for display.
    if (host_.EnginePlaying()) {
        ProgLabel->setText(QString("Converting MIDI to PCM format... %1 %").arg(SaveWaveProg->value()));
        return false;
    }
    SaveWaveProg->setValue(100);
    ProgLabel->setText("Converting MIDI to PCM format... 100 %");
    if (!HasVoice && IsMp3) {
        Rendering = false;
        encodeMp3();
        return true;
    }
    if (!HasVoice) {
        Rendering = false;
        SaveAsWaveTimer.stop();
        // Must come before finish: with the caption still at Cancel, finish would take the
        // completed wave for an abandoned one and delete it.
        setDone();
        finish();
        return true;
    }
    // The mix waits for the whole voice: mixed before its conversion ends, the voice would be cut short.
    if (ConvertingVoice) return false;
    // Rendering stays true until the voice is ready too, so ticks keep coming back to this point.
    // If the voice completes in conversionTick, the mix starts on the following tick, about 500 ms
    // later.
    Rendering = false;
    ProgLabel2->setText("Starting Mixing process...");
    MixingHandle = engine().zelMixWaves(VoiceFile.c_str(), RenderFile.c_str(), host_.ExportedWave().c_str());
    if (!MixingHandle) {
        // The timer is stopped by failure, so the window stays open at Done until the user closes
        // it.
        failure("ERROR: Failed to initiate Mixing of Wave files.");
        return true;
    }
    Mixing = true;
    return false;
}

void TSaveToWaveForm::conversionTick() {
    int percent = 0;
    const int status = service::GetACMStatus(ConversionHandle, &percent);
    if (status == service::ACM_STATUS_DONE) {
        // Zero means there is nothing left to abort: finish and the destructor test the handle
        // before they call AbortACMConversion.
        ConversionHandle = 0;
        ConvertingVoice = false;
        SaveWaveProg2->setValue(100);
        ProgLabel2->setText("Converting wave format... 100 %");
    } else if (status == service::ACM_STATUS_FAILED) {
        ConversionHandle = 0;
        ConvertingVoice = false;
        // failure stops the timer. Otherwise renderingTick would read the cleared ConvertingVoice
        // as a finished voice and go on to mix it.
        failure("ERROR: Failed to convert the format of recorded wave.");
    } else {
        SaveWaveProg2->setValue(std::clamp(percent, 0, 100));
        ProgLabel2->setText(QString("Converting wave format... %1 %").arg(SaveWaveProg2->value()));
    }
}

// Reports an error and leaves the window open at Done. The timer stops before the message, so no
// tick runs while the user reads it. The rendering flag stays up and the engine is not stopped
// here; the callers or the closing of the window see to that.
void TSaveToWaveForm::failure(const std::string& message) {
    SaveAsWaveTimer.stop();
    ask(host_.handle(), message, messages::MB_ICONERROR);
    FileNameLabel->setText(QString::fromStdString(
        "An Error has occurred, Please press Done.\r\nFailed to prepare: \r\n" + target()));
    FileNameLabel->setStyleSheet("color: rgb(150, 0, 0);");
    setDone();
    Failed = true;
}

// Ends the export, both for a plain wave that is complete and for one the user gives up. A caption
// still at Cancel marks the second case, and Failed then suppresses the success message and has
// the output deleted.
void TSaveToWaveForm::finish() {
    host_.SetRenderingToWave(false);
    host_.StopEngine();
    std::string& OutputFile = host_.ExportedWave();
    if (working() && !Closed) {
        // Abandoned while it ran: nothing of it stays.
        SaveAsWaveTimer.stop();
        deleteIfThere(OutputFile);
        // An MP3 export's wave was only ever a temporary file.
        if (IsMp3) OutputFile.clear();
        Failed = true;
    }
    // Success is told just when the file is really there. An MP3 export is reported by mp3Finish
    // instead.
    if (!Failed && !IsMp3 && fs::fileExists(OutputFile))
        ask(host_.handle(), OutputFile + " is saved successfully.", messages::MB_ICONINFORMATION);
    if (HasVoice) {
        if (ConversionHandle) service::AbortACMConversion(ConversionHandle);
        ConversionHandle = 0;
        ConvertingVoice = false;
        if (MixingHandle) engine().zelCloseDownMixing(MixingHandle);
        MixingHandle = nullptr;
        Mixing = false;
        // A mix stopped midway leaves a shorter file: not the performance.
        if (Failed) deleteIfThere(OutputFile);
    }
    // After an abandoned export the name is already empty and nothing happens. After an earlier
    // error the button was at Done, the branch above was skipped, and the temporary wave is
    // removed here.
    if (IsMp3 && Failed) {
        deleteIfThere(OutputFile);
        OutputFile.clear();
    }
    // Both are set before close, so that the close event raised from here does not ask again or
    // come back into finish.
    Closed = true;
    host_.SetRenderingToWave(false);
    close();
}

void TSaveToWaveForm::encodeMp3() {
    SaveAsWaveTimer.stop();
    // The engine lets go of the wave it rendered (its capture completes the file) before it is read.
    host_.StopEngine();
    // Out of sight while the conversion window works; the export ends when it has.
    hide();
    TWaveToMP3ConversionForm& conversion = host_.Mp3Conversion();
    // A nonzero return means the encoding did not start, so the conversion window is not opened.
    // Otherwise its return value tells whether the user cancelled.
    if (conversion.StartMp3Encoding(host_.ExportedWave(), host_.ExportedMp3()) != 0) {
        Failed = true;
    } else {
        EncodingStarted = true;
        Mp3Cancelled = conversion.OpenConversionWindow("Save");
    }
    mp3Finish();
    close();
}

void TSaveToWaveForm::mp3Finish() {
    SaveAsWaveTimer.stop();
    host_.StopEngine();
    const std::string& Mp3File = host_.ExportedMp3();
    const TWaveToMP3ConversionForm& conversion = host_.Mp3Conversion();
    // Cancel is tested first: the partial MP3 goes without a message. An error is told and its
    // file deleted as well.
    if (Mp3Cancelled) {
        deleteIfThere(Mp3File);
    } else if (Failed) {
        ask(host_.handle(), "An error has occurred while saving Mp3 file.", messages::MB_ICONINFORMATION);
        deleteIfThere(Mp3File);
    } else if (EncodingStarted && conversion.conversionEnded() && conversion.ConversionResult() == 0) {
        ask(host_.handle(), Mp3File + " is saved successfully.", messages::MB_ICONINFORMATION);
    }
    std::string& OutputFile = host_.ExportedWave();
    deleteIfThere(OutputFile);
    // The temporary wave is gone, and clearing the host's string keeps its path from being used as
    // an exported wave.
    OutputFile.clear();
    setDone();
    Closed = true;
    host_.SetRenderingToWave(false);
}

void TSaveToWaveForm::CancelButtonClick() {
    // While the export is under way (after an error too: the engine may still render) Done asks as well.
    if (host_.RenderingToWave()) {
        // Yes hands over to finish, which stops the engine and closes the window. Any other answer
        // leaves the export as it is.
        if (ask(host_.handle(), kCloseQuestion, messages::MB_YESNO | messages::MB_ICONQUESTION) ==
            messages::IDYES)
            finish();
        return;
    }
    close();
}

void TSaveToWaveForm::closeEvent(QCloseEvent* e) {
    if (host_.RenderingToWave()) {
        // A close in mid-work, such as by the title bar button, needs the user's consent. A
        // refusal ignores the event and skips the cleanup below, since the files are still in use.
        if (!Closed && working()) {
            if (ask(host_.handle(), kCloseQuestion, messages::MB_YESNO | messages::MB_ICONQUESTION) !=
                messages::IDYES) {
                e->ignore();
                return;
            }
            finish();
        } else {
            // Closed after an error: the engine has nothing more to render for us.
            host_.StopEngine();
        }
    }
    SaveAsWaveTimer.stop();
    // A failed export keeps no part of the target.
    if (Failed && TargetChosen) deleteIfThere(host_.ExportedWave());
    dropTemporaries();
    e->accept();
}

// Removes the render and voice temporaries, but not ExportedWave. The paths stay set, and a second
// call, as when Export returns from exec after closeEvent, finds no files and does nothing more.
void TSaveToWaveForm::dropTemporaries() {
    host_.SetRenderingToWave(false);
    deleteIfThere(RenderFile);
    deleteIfThere(VoiceFile);
}

}  // namespace lyrovia::gui
