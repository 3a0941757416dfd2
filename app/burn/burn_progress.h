// What the burn progress window shows for each status record it reads (every 200 ms): its line, its bar,
// its Abort button, and when it closes with which message. The window applies the changes; a field left
// empty leaves that part as it is.
#pragma once

#include "discora/discora.h"

#include <optional>
#include <string>

namespace lyrovia::burnwindow {

struct ProgressChange {
    std::optional<std::string> text;
    std::optional<int> bar;
    std::optional<bool> barVisible;
    std::optional<bool> abortEnabled;
    bool focusAbort = false;
    bool stopTimer = false;
    bool close = false;
    // The string-table text to show when the burn has ended (0: none), and whether it is an error.
    int messageId = 0;
    bool messageIsError = false;
};

class BurnProgress {
public:
    explicit BurnProgress(bool dataDisc) : data_(dataDisc) {}
    ProgressChange update(const BurnStatus& status);
    // Set once the disc is being written: stopping then takes a few seconds, which the user is told.
    bool writing() const { return writing_; }

private:
    bool data_;
    bool writing_ = false;
    bool abortEnabled_ = false;
};

// The bar's percent: round(done x 100 / total) while done < total, else 100.
int barPercent(int done, int total);

// The string-table text that reports a burn library result.
int resultStringId(int code);

}  // namespace lyrovia::burnwindow
