// The inspector's two ways of printing a report: text for people, one JSON object for programs.
#pragma once

#include "song_report.h"

#include <ostream>

namespace lyrovia::inspect {

void printText(const SongReport& report, std::ostream& out);
void printJson(const SongReport& report, std::ostream& out);

}  // namespace lyrovia::inspect
