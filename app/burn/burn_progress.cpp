/*
 * Turns a burn status record into the display changes it calls for. update() switches on the
 * record's state, fills in the fields that state affects, and takes its closing message from
 * resultStringId(). Two flags outlive the call: one remembers whether Abort was last enabled and
 * gates the recording line, the other that writing has begun. The result for a record can
 * therefore depend on the records before it.
 */
#include "app/burn/burn_progress.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace lyrovia::burnwindow {
namespace {

constexpr int kSuccessText = 287;
constexpr int kOutOfMemoryText = 200;
constexpr int kUnexpectedText = 318;

std::string ofTotal(int n, int m) { return std::to_string(n) + " of " + std::to_string(m); }

}  // namespace

int barPercent(int done, int total) {
    // Also covers a total of 0, so the division below has a positive divisor whenever done is not
    // negative.
    if (done >= total) return 100;
    return int(std::nearbyint(double(done) * 100.0 / double(total)));
}

// Negative codes map by range onto string ids: -1 gives 289, -24 gives 312, -26 gives 313, -30
// gives 317, and -31 jumps to 6062. A code outside the ranges and the two named ones gets
// kUnexpectedText.
int resultStringId(int code) {
    const int magnitude = std::abs(code);
    if (code == DISCORA_OK) return kSuccessText;
    if (code <= -1 && code >= -24) return 288 + magnitude;
    if (code == DISCORA_OUT_OF_MEMORY) return kOutOfMemoryText;
    if (code <= -26 && code >= -30) return 287 + magnitude;
    if (code <= -31 && code >= -34) return 6031 + magnitude;
    return kUnexpectedText;
}

ProgressChange BurnProgress::update(const BurnStatus& s) {
    ProgressChange c;
    const int n = s.CurrentItem + 1, m = s.ItemCount;
    const int bar = barPercent(s.DoneUnits, s.TotalUnits);
    auto enableAbort = [&](bool on) {
        abortEnabled_ = on;
        c.abortEnabled = on;
    };
    switch (s.State) {
    case 1:
        c.stopTimer = true;
        enableAbort(true);
        c.close = true;
        break;
    case BURN_STATE_PREPARING_AUDIO:
        c.barVisible = true;
        c.text = "Initializing the CD Recorder...";
        c.bar = 0;
        enableAbort(true);
        c.focusAbort = true;
        break;
    case 3:
        // Nothing is shown until some state has enabled Abort, nor after closing the disc has
        // disabled it, so a late record cannot overwrite the closing text.
        if (abortEnabled_) {
            c.text = (data_ ? "Recording data block " : "Recording Track # ") + ofTotal(n, m);
            c.bar = bar;
        }
        break;
    case BURN_STATE_CLOSING_DISC:
        enableAbort(false);
        c.barVisible = false;
        c.text =
            data_ ? "Completing burn process, Please Wait..." : "Writing Table of Contents, Please Wait...";
        c.bar = 100;
        break;
    case BURN_STATE_FINISHED:
        c.stopTimer = true;
        writing_ = false;
        c.text = "CD Burning: ";
        c.bar = 0;
        enableAbort(false);
        c.barVisible = true;
        c.messageId = resultStringId(s.ErrorCode);
        c.messageIsError = s.ErrorCode != DISCORA_OK;
        c.close = true;
        break;
    case BURN_STATE_ABORTED:
        break;
    case BURN_STATE_DECODING_MP3:
        // CurrentItem counts from 0, so n is one past m when it equals ItemCount; the guard keeps
        // "13 of 12" off the screen.
        if (n <= m) {
            c.text = "Preparing Track # " + ofTotal(n, m) + " for Burning...";
            c.bar = s.SubPercent;
        }
        break;
    case 8:
        c.bar = 0;
        if (n <= m) c.text = "Setting Information for Track # " + ofTotal(n, m);
        break;
    case BURN_STATE_WRITING:
        writing_ = true;
        c.text =
            data_ ? "Writing Data blocks to CD.... Please Wait.." : "Writing Tracks to CD.... Please Wait..";
        c.bar = bar;
        break;
    case BURN_STATE_ADDING:
        enableAbort(true);
        c.focusAbort = true;
        // strnlen stops at the array's end, so a name that fills it without a terminator is still
        // read within bounds.
        c.text = data_ ? "Prepare Image of File " + std::to_string(n) + "/" + std::to_string(m) + " : " +
                             std::string(s.CurrentName, strnlen(s.CurrentName, sizeof s.CurrentName))
                       : "Prepare Image of Track # " + ofTotal(n, m);
        c.bar = bar;
        break;
    case BURN_STATE_CONVERTING:
        if (n <= m) {
            c.text = "Changing Format of Track # " + ofTotal(n, m);
            // DoneUnits serves as the percent itself here, without barPercent().
            c.bar = s.DoneUnits;
        }
        break;
    case BURN_STATE_INITIALISING:
        c.text = "Initializing the CD Recorder...";
        c.bar = 0;
        break;
    default:
        break;
    }
    return c;
}

}  // namespace lyrovia::burnwindow
