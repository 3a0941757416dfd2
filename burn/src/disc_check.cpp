// What the caller learns before a burn: the disc in the chosen recorder, and whether a burn can start.
#include "burn/src/burn_status.h"
#include "burn/src/recorder_choice.h"
#include "discora/discora.h"

#include <chrono>
#include <thread>

using namespace lyrovia;
using namespace lyrovia::discora;

namespace {

void pause100ms() { std::this_thread::sleep_for(std::chrono::milliseconds(100)); }

}  // namespace

extern "C" {

// Opens the chosen recorder just long enough to read its disc. Null outputs are pointed at locals
// so that later writes need no checks. The outputs start at -1, which stays as "unknown" wherever
// a failure comes before the value is learned.
DISCORA_API int GetCDInfo(int64_t* freeSpace, int32_t* blank, int32_t* present) {
    int64_t ignoredFree = 0;
    int32_t ignoredBlank = 0, ignoredPresent = 0;
    if (!freeSpace) freeSpace = &ignoredFree;
    if (!blank) blank = &ignoredBlank;
    if (!present) present = &ignoredPresent;
    *freeSpace = *blank = *present = -1;

    int code = DISCORA_OK;
    auto recorder = takeChosenRecorder(code);
    // An empty recorder list is folded into "not active" here, so DISCORA_NO_RECORDER from this
    // function means that the recorder holds no disc.
    if (!recorder) return code == DISCORA_NO_DISC_MASTER ? code : DISCORA_RECORDER_NOT_ACTIVE;
    switch (recorder->open()) {
    case disc::DiscResult::Ok:
        break;
    case disc::DiscResult::NoDevice:
        *freeSpace = 0, *present = 0;
        return DISCORA_RECORDER_NOT_ACTIVE;
    default:
        return DISCORA_FORMAT_NOT_OFFERED;
    }
    disc::MediaInfo media;
    const disc::DiscResult queried = recorder->media(media);
    // Closed before the result is looked at, so a failed query does not leave the recorder open.
    recorder->close();
    if (queried != disc::DiscResult::Ok) return DISCORA_FORMAT_NOT_SET;
    switch (media.state) {
    case disc::MediaState::NoMedium:
        *present = 0, *blank = 0;
        return DISCORA_NO_RECORDER;
    case disc::MediaState::Full:
        *freeSpace = 0, *present = 1, *blank = 0;
        return DISCORA_NO_RECORDER_LIST;
    default:
        break;
    }
    *present = 1;
    *blank = media.state == disc::MediaState::Blank ? 1 : 0;
    *freeSpace = int64_t(disc::kDataBlockBytes) * media.freeBlocks;
    return DISCORA_OK;
}

// Judges the recorder and its disc, not the files: the count is just shown in the status, and the
// list and last argument are unused. Clearing the abort flag first means that a stop asked for
// before this call has no effect on it.
DISCORA_API int IsCDBurningXPPossible(int32_t count, const char* const*, int32_t) {
    clearAbort();
    StatusRecord& st = status();
    st.state.store(BURN_STATE_INITIALISING);
    st.itemCount.store(count);
    st.currentItem.store(0);
    st.totalUnits.store(0);
    st.errorCode.store(0);

    int code = DISCORA_OK;
    auto recorder = takeChosenRecorder(code);
    if (!recorder) return st.finish(code);
    if (aborted()) return st.finish(DISCORA_ABORTED);
    if (recorder->open() != disc::DiscResult::Ok) return st.finish(DISCORA_RECORDER_BUSY);
    disc::MediaInfo media;
    // The code is still DISCORA_OK here, as takeChosenRecorder sets it on failure alone. A missing
    // disc is tested before free blocks so that an empty drive is not reported as a full disc.
    if (recorder->media(media) != disc::DiscResult::Ok)
        code = DISCORA_DISC_TYPE_UNKNOWN;
    else if (media.state == disc::MediaState::NoMedium)
        code = DISCORA_NO_DISC;
    else if (media.freeBlocks == 0)
        code = DISCORA_DISC_FULL;
    recorder->close();
    if (code != DISCORA_OK) return st.finish(code);
    // The two pauses hold the initialising and then the finished state for at least 100 ms each,
    // so a thread polling the status can see them before finish is called.
    pause100ms();
    st.state.store(BURN_STATE_FINISHED);
    pause100ms();
    return st.finish(DISCORA_OK);
}

}  // extern "C"
