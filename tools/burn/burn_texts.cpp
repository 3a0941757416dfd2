/*
 * Turns the disc recording library's progress states and result codes into short English phrases.
 * The two lookups are independent and keep no state, so they can be called in any order. Both
 * return string literals, which stay valid for the whole run and must not be freed, and both
 * answer an unlisted value with a general phrase, never null.
 */
#include "tools/burn/burn_texts.h"

#include "discora/discora.h"

namespace lyrovia::burntool {

const char* stateText(int state) {
    switch (state) {
    case BURN_STATE_INITIALISING:
        return "starting";
    case BURN_STATE_PREPARING_AUDIO:
        return "preparing tracks";
    case BURN_STATE_DECODING_MP3:
        return "decoding";
    case BURN_STATE_CONVERTING:
        return "converting";
    case BURN_STATE_ADDING:
        return "adding";
    case BURN_STATE_PREPARING_WRITE:
        return "preparing to write";
    case BURN_STATE_WRITING:
        return "writing";
    case BURN_STATE_CLOSING_DISC:
        return "closing the disc";
    case BURN_STATE_FINISHED:
        return "finished";
    case BURN_STATE_ABORTED:
        return "stopped";
    // An unlisted state reads as work still going on, so a new one does not look like an end or an
    // error.
    default:
        return "working";
    }
}

// Several codes share a phrase, such as the three for a refused write speed, so the text cannot be
// turned back into a code. Decisions belong on the code itself.
const char* resultText(int code) {
    switch (code) {
    case DISCORA_OK:
        return "done";
    case DISCORA_NO_DISC_MASTER:
        return "no disc recording here (see LYROVIA_DISC)";
    case DISCORA_NO_RECORDER:
    case DISCORA_RECORDER_NOT_FOUND:
        return "no recorder";
    case DISCORA_RECORDER_NOT_ACTIVE:
    case DISCORA_ACTIVE_RECORDER_UNREADABLE:
    case DISCORA_OTHER_RECORDER_ACTIVE:
        return "the recorder cannot be used";
    case DISCORA_RECORDER_BUSY:
        return "the recorder is in use by another program";
    case DISCORA_NO_DISC:
        return "no disc in the recorder";
    case DISCORA_DISC_TYPE_UNKNOWN:
    case DISCORA_DISC_INFO_UNKNOWN:
        return "the disc in the recorder cannot be read";
    case DISCORA_DISC_FULL:
        return "the disc is full";
    case DISCORA_PROPERTIES_UNREADABLE:
    case DISCORA_PROPERTIES_UNCHANGED:
    case DISCORA_PROPERTIES_REFUSED:
        return "the recorder refused the write speed";
    case DISCORA_NOT_A_PCM_WAVE:
        return "not a usable wave or MP3 file";
    case DISCORA_ABORTED:
        return "stopped";
    case DISCORA_OUT_OF_MEMORY:
        return "out of memory";
    case DISCORA_CONVERSION_FAILED:
        return "cannot be converted to CD audio";
    case DISCORA_NO_IMAGE_STORAGE:
        return "no room for the disc image in the temporary folder";
    case DISCORA_FILE_NOT_ADDED:
        return "cannot be put on the disc";
    case DISCORA_WRONG_DISC:
        return "the disc is not blank (a data disc needs a blank one unless --multisession)";
    case DISCORA_TOC_FAILED:
        return "closing the disc failed";
    // Any unlisted code reads as a failure. A further code that means success would need its own
    // case here, or it would be reported as a failed burn.
    default:
        return "burning failed";
    }
}

}  // namespace lyrovia::burntool
