#include "song_type.h"

#include <algorithm>
#include <cctype>

namespace lyrovia::inspect {

ReadingPlan planFor(const std::string& path) {
    ReadingPlan plan;
    auto slash = path.find_last_of('/');
    auto dot = path.find_last_of('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        plan.extension = path.substr(dot, 4);
    std::transform(plan.extension.begin(), plan.extension.end(), plan.extension.begin(),
                   [](unsigned char c) { return char(std::toupper(c)); });

    if (plan.extension == ".MP3") {
        plan.mp3 = true;
    } else if (plan.extension == ".PFC") {
        plan.performance = true;
        plan.modes = {".KAR", ".MID"};
    } else if (plan.extension == ".MID") {
        plan.modes = {".MID"};
        plan.retryMode = ".KAR";
    } else if (plan.extension == ".KAR") {
        plan.modes = {".KAR"};
        plan.retryMode = ".MID";
    } else {
        // ".RMI" and anything else: the extension itself is the mode, which finds lyrics only when it
        // names one of the two conventions.
        plan.modes = {plan.extension};
    }
    return plan;
}

}  // namespace lyrovia::inspect
