// The recorders of the backends in backend_table.cpp.
#pragma once

#include "platform/disc/disc.h"

#include <memory>
#include <string>
#include <vector>

namespace lyrovia::disc {

// The CD and DVD writers libburn finds on this machine (none where there are none).
std::vector<RecorderInfo> libburnDrives();
std::unique_ptr<Recorder> makeLibburnRecorder(const RecorderInfo& info);

// An image recorder writing <base>.iso for a data disc and <base>.cue + <base>.bin for an audio disc,
// reporting the scripted medium.
RecorderInfo imageRecorderInfo(const std::string& base);
std::unique_ptr<Recorder> makeImageRecorder(const RecorderInfo& info, MediaState medium);

}  // namespace lyrovia::disc
