// The burn: the chosen recorder taken and checked, its properties set, the disc's content put together
// (audio tracks or data files) and written, with every step in the status record.
#include "burn/src/audio_tracks.h"
#include "burn/src/burn_status.h"
#include "burn/src/data_files.h"
#include "burn/src/disc_names.h"
#include "burn/src/mp3_decoder_library.h"
#include "burn/src/progress_sink.h"
#include "burn/src/recorder_choice.h"
#include "discora/discora.h"
#include "platform/disc/joliet_image.h"
#include "platform/disc/redbook_image.h"
#include "platform/fs/fs.h"

#include <chrono>
#include <thread>
#include <vector>

using namespace lyrovia;
using namespace lyrovia::discora;

namespace {

// What a burn holds, let go of however it ends.
struct BurnResources {
    std::unique_ptr<disc::Recorder> recorder;
    bool tracking = false;
    // Runs after the return value is worked out, so st.finish has been called before anything here
    // is released. The recorder is closed here even if open failed or it was closed before
    // recording, so close has to accept both.
    ~BurnResources() {
        if (recorder) recorder->close();
        if (tracking) stopTrackingNames();
        releaseDecoder();
    }
};

// A null list or entry becomes an empty path, which the code adding the file then has to deal
// with.
std::string pathAt(const char* const* files, int i) { return files && files[i] ? files[i] : ""; }

// Write speed 1 or 2 is asked for, "Default" (99) leaves the recorder alone, others keep its speed.
int setRecorderProperties(disc::Recorder& recorder, int speed, bool isData) {
    // Returning here also leaves the recorder's audio gap as it is, which is why the burn tells
    // addAudioTrack about the default speed.
    if (speed == DISCORA_SPEED_DEFAULT) return DISCORA_OK;
    // Starts from the current values so that properties not changed below are set back as they
    // were.
    disc::RecorderProperties wanted = recorder.properties();
    if (speed == 1 || speed == 2) wanted.writeSpeed = speed;
    if (!isData) wanted.audioGapBlocks = disc::kStandardGapBlocks;
    if (aborted()) return DISCORA_ABORTED;
    if (recorder.setProperties(wanted) != disc::DiscResult::Ok) return DISCORA_PROPERTIES_REFUSED;
    // Read back because accepting the call does not prove that the speed was taken; a different
    // speed counts as a refusal.
    if (recorder.properties().writeSpeed != wanted.writeSpeed) return DISCORA_PROPERTIES_REFUSED;
    return DISCORA_OK;
}

// For data, the recorder's result picks the code. For audio, the last state shown decides: a
// failure while closing the disc is a table-of-contents failure, and other failures are recording
// failures.
int recordingFailure(disc::DiscResult result, bool isData, int stateAtFailure) {
    if (result == disc::DiscResult::Cancelled) return DISCORA_ABORTED;
    if (isData) {
        if (result == disc::DiscResult::WrongDisc) return DISCORA_WRONG_DISC;
        if (result == disc::DiscResult::NoMedium) return DISCORA_NO_DISC;
        return DISCORA_RECORDING_FAILED;
    }
    return stateAtFailure == BURN_STATE_CLOSING_DISC ? DISCORA_TOC_FAILED : DISCORA_RECORDING_FAILED;
}

}  // namespace

extern "C" {

// Runs the whole burn on the calling thread, so progress is read and a stop is asked for from
// another one. The abort flag is looked at between steps and before each file, and through the
// sink while recording. Each exit goes through st.finish, which gets the code to return.
DISCORA_API int StartCDBurningXP(int32_t count, const char* const* files, int32_t speed, int32_t isData,
                                 int32_t multisession, const char* label, int32_t overwrite) {
    // Earlier sessions' files are not carried into a new session, so none of them can be overwritten.
    (void)overwrite;
    clearAbort();
    StatusRecord& st = status();
    st.state.store(BURN_STATE_INITIALISING);
    st.errorCode.store(0);
    st.itemCount.store(count);
    st.currentItem.store(0);
    st.doneUnits.store(0);
    st.totalUnits.store(0);
    st.subPercent.store(0);
    st.setName("");
    // A negative count would become a huge one when cast to std::size_t for the name list. The
    // status keeps the count as it was passed.
    if (count < 0) count = 0;

    BurnResources held;
    int code = DISCORA_OK;
    held.recorder = takeChosenRecorder(code);
    if (!held.recorder) return st.finish(code);
    disc::Recorder& recorder = *held.recorder;
    if (aborted()) return st.finish(DISCORA_ABORTED);
    if (recorder.open() != disc::DiscResult::Ok) return st.finish(DISCORA_RECORDER_BUSY);

    disc::MediaInfo media;
    if (recorder.media(media) != disc::DiscResult::Ok) return st.finish(DISCORA_DISC_TYPE_UNKNOWN);
    if (media.state == disc::MediaState::NoMedium) return st.finish(DISCORA_NO_DISC);
    // A data disc without multisession has to be blank; audio and multisession burns just need
    // free blocks.
    if (isData && !multisession && media.state != disc::MediaState::Blank)
        return st.finish(DISCORA_WRONG_DISC);
    if (media.freeBlocks == 0) return st.finish(DISCORA_DISC_FULL);

    if ((code = setRecorderProperties(recorder, speed, isData)) != DISCORA_OK) return st.finish(code);

    disc::RedbookImage audio;
    disc::JolietImage data;
    if (!isData) {
        // One name that looks like MP3 is enough to load the decoder, once for all tracks; a disc
        // of waves does without the library.
        for (int i = 0; i < count; ++i)
            if (looksLikeMp3(pathAt(files, i))) {
                loadDecoder();
                break;
            }
        if (!audio.create(fs::tempFolder())) return st.finish(DISCORA_OUT_OF_MEMORY);
        st.state.store(BURN_STATE_PREPARING_AUDIO);
        for (int i = 0; i < count; ++i) {
            st.currentItem.store(i);
            if (aborted()) return st.finish(DISCORA_ABORTED);
            const std::string path = pathAt(files, i);
            st.setName(nameOfPath(path));
            // At the default speed the gap goes into the track as silence: a 5 s wave of 375
            // blocks is padded to 600 and gets 150 more.
            if ((code = addAudioTrack(audio, path, speed == DISCORA_SPEED_DEFAULT)) != DISCORA_OK)
                return st.finish(code);
        }
    } else {
        st.state.store(BURN_STATE_ADDING);
        // Starting the list also empties it, so names left by the exported tracking functions do
        // not affect this burn.
        if (!startTrackingNames(std::size_t(count))) return st.finish(DISCORA_OUT_OF_MEMORY);
        held.tracking = true;
        if (!data.create(fs::tempFolder())) return st.finish(DISCORA_NO_IMAGE_STORAGE);
        data.setVolumeName(label ? label : "");
        data.setMultisession(multisession != 0);
        for (int i = 0; i < count; ++i) {
            st.currentItem.store(i);
            if (aborted()) return st.finish(DISCORA_ABORTED);
            // A skipped file does not end the burn, as the user agreed to go on without it.
            if (addFileToImage(data, pathAt(files, i)) == AddOutcome::Failed)
                return st.finish(DISCORA_FILE_NOT_ADDED);
        }
        // Stopped before the long recording, and the flag cleared, so that the clean-up at the end
        // does not empty a list that a caller has started in the meantime.
        stopTrackingNames();
        held.tracking = false;
    }

    // A first total until the recorder's own progress events replace it.
    st.totalUnits.store(std::int32_t(media.freeBlocks));
    recorder.close();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ProgressSink sink;
    const disc::DiscResult result =
        isData ? recorder.recordData(data, sink, true) : recorder.recordAudio(audio, sink, true);
    // The state is read before finish is called, while it still shows the stage at which the
    // recording failed.
    if (result != disc::DiscResult::Ok) return st.finish(recordingFailure(result, isData, st.state.load()));
    return st.finish(DISCORA_OK);
}

}  // extern "C"
